#include "app/MainWindow.h"

#include "app/AboutTab.h"
#include "app/AppIcon.h"
#include "app/Bind.h"
#include "app/CloseRequestWatcher.h"
#include "app/DownloadTab.h"
#include "app/DtmfTab.h"
#include "app/FeedbackTab.h"
#include "app/FilesTab.h"
#include "app/FreqTab.h"
#include "app/ScrollPage.h"
#include "app/SearchTab.h"
#include "app/SerialTab.h"
#include "app/TextTab.h"
#include "app/TopBand.h"
#include "app/ValidationTab.h"
#include "app/WaveIdTab.h"
#include "app/station/Station.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Gives the focus to the tab in front: its first field that the Tab key reaches, or the
// tab strip when it has none. Typing then goes into that tab, never into the station's
// own call sign above the tabs (which would change and store it).
void focusTab(QTabWidget* tabs)
{
    QWidget* page = tabs->currentWidget();
    for (QWidget* w = page ? page->nextInFocusChain() : nullptr; w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            w->setFocus();
            return;
        }
    tabs->tabBar()->setFocus();
}
} // namespace

MainWindow::MainWindow(Station& station, QWidget* parent) : QMainWindow(parent), station_(station)
{
    setWindowTitle(QStringLiteral("quorvn32 - Quorvane"));
    setWindowIcon(QIcon(QPixmap::fromImage(App_Icon_Image(64))));

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->addWidget(new TopBand(station.boxes));

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SndTab"));
    for (int i = 0; i < TabCaptions.size(); ++i)
        tabs_->addTab(new ScrollPage(tabPage(i)), TabCaptions.at(i));
    Bind::tabs(tabs_, station.SndTab);
    // The tab strip keeps its natural height, the one its tallest page asks for,
    // whichever tab is in front or has been shown; the receive list takes the rest,
    // down to the status bar, so its share is the same at every start and grows
    // with the window. A window too short for that (a small or scaled screen) takes
    // the room from the strip and the list alike, the list down to its few lines and
    // the pages then scrolling, so the list and the status bar stay on the screen.
    tabs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(tabs_);
    column->addWidget(buildButtonRow());

    rcv_ = new QListWidget;
    rcv_->setObjectName(QStringLiteral("Rcv"));
    rcv_->setContextMenuPolicy(Qt::CustomContextMenu);
    Bind::list(rcv_, station.receive.Rcv);
    connect(rcv_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(station_.LaunchMnu.caption(), &station_.LaunchMnu, &Button::click);
        menu.exec(rcv_->viewport()->mapToGlobal(at));
    });
    rcv_->setMinimumHeight(rcv_->frameWidth() * 2 + MinimumListRows * rcv_->fontMetrics().height());
    column->addWidget(rcv_, 1);
    setCentralWidget(central);

    for (int panel : {1, 2}) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        Bind::label(label, station.StatusBar1.Panels[panel]);
        statusBar()->addWidget(label, panel == 1 ? 3 : 2);
    }
    buildMenus();
    resizeToStart();
    Bind::pointer(this, station.pointer);
    // A box closing, with the window in the tray, is never the end of the program: the
    // program ends with this window only (closeEvent).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    station.closeWindow = [this] { close(); };
    station.restoreWindow = [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    };
    focusTab(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { focusTab(tabs_); });
    station.windowHandle = quintptr(winId());
    closeWatcher_ = std::make_unique<CloseRequestWatcher>(*this, [this] { station_.End_Program(); });
    station.ports.setBeep([] { QApplication::beep(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::resizeToStart()
{
    // Wide enough for the twelve tabs side by side; tall enough for the list's own
    // share (a dozen lines and more); within nine tenths of the screen where the
    // screen is smaller, which leaves room for the window manager's title bar and
    // frame, and never below the window's minimum.
    const QSize least = minimumSizeHint();
    QSize size(StartWidth, std::max(sizeHint().height(), StartHeight));
    if (const QScreen* shownOn = screen()) {
        const QSize room = shownOn->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room);
    }
    resize(size.expandedTo(least));
}

// Builds the page for one position in TabCaptions. The caller owns the result until addTab() takes
// it over. An index without a case gives an empty page, so a caption added alone still yields a
// tab rather than a null widget.
QWidget* MainWindow::tabPage(int index)
{
    if (index == 0)
        return new TextTab(station_.textTab);
    if (index == 1)
        return new SerialTab(station_.ports.RAD, QStringLiteral("RAD"));
    if (index == 2)
        return new FreqTab(station_.ports.Freq);
    if (index == 3)
        return new SerialTab(station_.ports.TNC, QStringLiteral("TNC"), &station_.TNC_View);
    // The TNC page is the same class as the radio page, told apart by its port and name, and takes
    // one more control, TNC_View.
    if (index == 4)
        return new DtmfTab(station_.tones);
    if (index == 5)
        return new FilesTab(station_.editor);
    if (index == 6)
        return new ValidationTab(station_.lookup, station_.lookups.ValLst);
    if (index == 7)
        return new WaveIdTab(station_.ident.wave, station_.ident.cos);
    if (index == 8)
        return new SearchTab(station_.lookups);
    if (index == 9)
        return new FeedbackTab(station_.mailer);
    if (index == 10)
        return new DownloadTab(station_.download);
    if (index == 11)
        return new AboutTab(station_.Lbl[2]);
    return new QWidget;
}

QWidget* MainWindow::buildButtonRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* attended = new QCheckBox(QStringLiteral("System &Attended"));
    attended->setObjectName(QStringLiteral("Attended"));
    Bind::check(attended, station_.switches.Attended);
    auto* receiveCalls = new QCheckBox(QStringLiteral("Receive Calls"));
    receiveCalls->setObjectName(QStringLiteral("Receive_Mode"));
    Bind::check(receiveCalls, station_.switches.Receive_Mode);
    layout->addWidget(attended);
    layout->addWidget(receiveCalls);
    layout->addStretch();
    const std::pair<Button*, const char*> buttons[] = {{&station_.link.ClearBn, "ClearBn"},
                                                       {&station_.link.ResetBn, "ResetBn"},
                                                       {&station_.iphone.HangBn, "HangBn"}};
    for (auto [button, name] : buttons) {
        auto* push = new QPushButton(button->caption());
        push->setObjectName(QLatin1String(name));
        Bind::button(push, *button);
        layout->addWidget(push);
    }
    return row;
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // Menu entries click the station's Button, so a menu choice takes the same path as a press of
    // a bound push button.
    file->addAction(station_.mnuExit.caption(), &station_.mnuExit, &Button::click)
        ->setObjectName(QStringLiteral("mnuExit"));
    QMenu* configure = menuBar()->addMenu(QStringLiteral("&Configure"));
    configure->addAction(station_.mnuCallSign.caption(), &station_.mnuCallSign, &Button::click)
        ->setObjectName(QStringLiteral("mnuCallSign"));
}

// The station's closeWindow ends up here too, since close() sends this event. The event is
// accepted first because End_Program() may not return.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // However it closes (close box, Exit, the session ending), in the tray or not, the
    // window's closing ends the program: the unload steps, then the end. The program's
    // end does not return; where it does (an embedding without one) the event loop
    // ends instead.
    event->accept();
    station_.End_Program();
    QCoreApplication::quit();
}

void MainWindow::changeEvent(QEvent* event)
{
    // Qt sends ActivationChange on losing the focus as well as on gaining it; the second test lets
    // only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        station_.Activate();
    if (event->type() == QEvent::WindowStateChange) {
        // Hiding waits for the next pass of the event loop, so the window is not hidden in the
        // middle of its own state change.
        if (isMinimized()) {
            // With a usable tray the icon stands for the window; otherwise the window
            // stays an ordinary minimised window.
            if (station_.tray.Window_Minimised())
                QTimer::singleShot(0, this, &QWidget::hide);
        } else {
            // Reached on each state change that leaves the window unminimised, so also when it is
            // maximised, not just when it comes back from the tray.
            station_.tray.Window_Restored();
        }
    }
    QMainWindow::changeEvent(event);
}

// Runs again whenever the window is shown, for example after restoreWindow, so Activate() is
// called more than once in a session, from here and from changeEvent().
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Without a window manager the window may never be activated; the first
    // activation's steps must run all the same.
    QTimer::singleShot(0, this, [this] { station_.Activate(); });
}
