#pragma once

#include "app/MainWindow.h"
#include "app/ViewFrame.h"
#include "app/station/StationFixture.h"

#include <QApplication>
#include <QByteArrayList>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A station with its real window, built and started as the program does: the window
// first, then the start-up order, then the window shown. The stored call sign is
// "W1AW", so start-up asks nothing.
struct WindowFixture : StationFixture {
    std::unique_ptr<MainWindow> window;

    void SetUp() override
    {
        StationFixture::SetUp();
        storeCallSign("W1AW");
    }

    // The window goes before the station it is bound to.
    void TearDown() override { window.reset(); }

    void build()
    {
        window = std::make_unique<MainWindow>(*station);
        ASSERT_TRUE(station->Load());
    }

    void open()
    {
        build();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitFor([&] { return station->state.Activated_Once; }));
    }

    template <class T> T* widget(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // List and combo views follow their controls once per screen frame: lets the
    // view's due update run.
    static void follow(const QWidget* view)
    {
        const QList<ViewFrame*> frames = view->findChildren<ViewFrame*>();
        ASSERT_TRUE(waitFor([&frames] {
            return std::none_of(frames.begin(), frames.end(),
                                [](const ViewFrame* f) { return f->pending(); });
        }));
    }

    // The rows of a list view, once it has followed its control.
    static QStringList rows(const QListWidget* list)
    {
        follow(list);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Opens the pop-up menu of a list at its centre and, the pop-up being modal,
    // triggers its first item from inside; returns the items offered, each followed
    // by "|".
    static QString pickFirstFromPopUp(QListWidget* list)
    {
        QString offered;
        QTimer pick;
        QObject::connect(&pick, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                pick.stop();
                for (QAction* action : menu->actions())
                    offered += action->text() + QLatin1Char('|');
                if (!menu->actions().isEmpty())
                    menu->actions().front()->trigger();
                menu->close();
            }
        });
        pick.start(0);
        const QPoint at = list->viewport()->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &request);
        return offered;
    }

    // Lets everything queued so far run, the window's own deferred steps included:
    // a zero timer set now fires after those set before it.
    static void drain()
    {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        ASSERT_TRUE(waitFor([&ran] { return ran; }));
    }

    // Runs the application's own event loop, as the program does, with the step
    // queued on it; true when the loop ended by itself, false when only the
    // generous bound ended it.
    [[nodiscard]] static bool execUntilQuit(const std::function<void()>& step)
    {
        bool bounded = false;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [&bounded] {
            bounded = true;
            QCoreApplication::quit();
        });
        bound.start(10000);
        QTimer::singleShot(0, step);
        QApplication::exec();
        return !bounded;
    }

    // The value of a key exactly as stored in the file, blanks included; a null
    // array when the key is not there.
    QByteArray rawValue(const QString& file, const QByteArray& section, const QByteArray& key) const
    {
        QByteArray current;
        for (const QByteArray& line : folder.read(file).split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            if (l.startsWith('['))
                current = l.mid(1, l.indexOf(']') - 1);
            else if (current.compare(section, Qt::CaseInsensitive) == 0 && l.startsWith(key + '='))
                return l.mid(key.size() + 1);
        }
        return {};
    }
};
