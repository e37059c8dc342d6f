/*
 * Catches the window manager's request to close the main window while another modal window is
 * open, and passes it to a callback. A native event filter picks out that X11 message; other
 * events, and close requests with no such box open, go on to Qt unchanged.
 */
#include "app/CloseRequestWatcher.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Waits for the server's reply, which the caller must free. Returns 0, no valid atom, if there is
// none.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

CloseRequestWatcher::CloseRequestWatcher(QWidget& window, std::function<void()> onRequest)
    : window_(&window), onRequest_(std::move(onRequest))
{
    // Null on platforms other than X11; the filter is then not installed and the watcher stays
    // idle.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    protocolsAtom_ = internAtom(x11->connection(), "WM_PROTOCOLS");
    deleteAtom_ = internAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocolsAtom_ != 0 && deleteAtom_ != 0)
        qGuiApp->installNativeEventFilter(this);
}

CloseRequestWatcher::~CloseRequestWatcher()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool CloseRequestWatcher::blockedByBox() const
{
    // The window may itself be modal, which doesn't count as blocked.
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && window_ && modal != window_->windowHandle();
}

bool CloseRequestWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !window_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: 161 & 0x7f gives 33, a client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocolsAtom_ || client->data.data32[0] != deleteAtom_ ||
        client->window != xcb_window_t(window_->winId()) || !blockedByBox())
        return false;
    // Not from inside the dispatch of window-system events: from the event loop that
    // runs next, the open box's.
    QTimer::singleShot(0, window_, [this] { onRequest_(); });
    // Consumes the event, so Qt doesn't handle the same request too.
    return true;
}
