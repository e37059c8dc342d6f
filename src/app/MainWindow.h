#pragma once

#include <QMainWindow>

#include <memory>

class CloseRequestWatcher;
class QListWidget;
class QTabWidget;
class Station;

// The station's one window: the top band, the twelve tabs, the row of switches and
// buttons, the receive list, the status bar and the menus, each bound to the
// station's controls. Closing the window, however it happens, runs the unload steps;
// the window system's close request ends the program also while a box is open.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static inline const QStringList TabCaptions = {
        QStringLiteral("Text"),       QStringLiteral("Radio"),    QStringLiteral("Freq."),
        QStringLiteral("TNC"),        QStringLiteral("DTMF"),     QStringLiteral("Files"),
        QStringLiteral("Validation"), QStringLiteral("Wave Id"),  QStringLiteral("Search"),
        QStringLiteral("Feedback"),   QStringLiteral("Download"), QStringLiteral("About")};

    // The size the window opens with, at the least, where the screen has room for it.
    static constexpr int StartWidth = 860;
    static constexpr int StartHeight = 640;
    // The receive list never shows fewer lines than this, however short the window.
    static constexpr int MinimumListRows = 5;

    explicit MainWindow(Station& station, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTabWidget* tabs() const { return tabs_; }
    QListWidget* receiveList() const { return rcv_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void resizeToStart();
    QWidget* buildButtonRow();
    QWidget* tabPage(int index);

    Station& station_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* rcv_ = nullptr;
    std::unique_ptr<CloseRequestWatcher> closeWatcher_;
};
