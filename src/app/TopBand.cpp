#include "app/TopBand.h"

#include "app/Bind.h"
#include "link/LinkBoxes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
QGroupBox* frame(const QString& title, TextBox& callSign, TextBox& address, bool remote)
{
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    auto* cs = new QLineEdit;
    auto* ip = new QLineEdit;
    cs->setObjectName(remote ? QStringLiteral("CallSign0") : QStringLiteral("CallSign1"));
    ip->setObjectName(remote ? QStringLiteral("IpAddr0") : QStringLiteral("IpAddr1"));
    ip->setReadOnly(true);
    // The remote call sign comes from the link; the operator types only the local one.
    // Read-only boxes take the focus only when clicked (to copy from them).
    cs->setReadOnly(remote);
    ip->setFocusPolicy(Qt::ClickFocus);
    if (remote)
        cs->setFocusPolicy(Qt::ClickFocus);
    Bind::text(cs, callSign);
    Bind::text(ip, address);
    form->addRow(QStringLiteral("CallSign:"), cs);
    form->addRow(QStringLiteral("Address:"), ip);
    return box;
}
} // namespace

TopBand::TopBand(LinkBoxes& boxes, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(frame(QStringLiteral("Remote Information"), boxes.CallSign[0], boxes.IpAddr[0], true));
    row->addWidget(frame(QStringLiteral("Local Information"), boxes.CallSign[1], boxes.IpAddr[1], false));
}
