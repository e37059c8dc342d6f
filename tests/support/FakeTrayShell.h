/*
 * Stands in for the desktop's tray in both directions. The four icon calls append to one list in
 * the order made, and mouse reports go from the test through report() to the handler that was
 * registered.
 */
#pragma once

#include "platform/desktop/TrayShell.h"

#include <vector>

// Records every call the tray makes and lets a test send mouse reports.
class FakeTrayShell final : public TrayShell {
public:
    enum class Op { Add, ModifyTip, ModifyImage, Delete };
    // Fields that an operation does not carry stay empty: ModifyTip has a null image, ModifyImage
    // an empty tip, Delete neither, and callbackMessage is filled in by Add alone.
    struct Call {
        Op op;
        quintptr windowId;
        qint32 iconId;
        QString tip;
        QImage image;
        int callbackMessage = 0;
    };

    int taskBar = 1;
    std::vector<Call> calls;

    void addIcon(quintptr windowId, qint32 iconId, const QString& tip, const QImage& image,
                 int callbackMessage) override
    {
        calls.push_back({Op::Add, windowId, iconId, tip, image, callbackMessage});
    }
    void modifyTip(quintptr windowId, qint32 iconId, const QString& tip) override
    {
        calls.push_back({Op::ModifyTip, windowId, iconId, tip, {}, 0});
    }
    void modifyImage(quintptr windowId, qint32 iconId, const QImage& image) override
    {
        calls.push_back({Op::ModifyImage, windowId, iconId, {}, image, 0});
    }
    void deleteIcon(quintptr windowId, qint32 iconId) override
    {
        calls.push_back({Op::Delete, windowId, iconId, {}, {}, 0});
    }
    int taskBarExists() const override { return taskBar; }
    void setReportHandler(ReportHandler h) override { handler = std::move(h); }

    bool hasHandler() const { return bool(handler); }
    // A mouse report on an icon, as the desktop would deliver it.
    void report(int callbackMessage, qint32 iconId, int mouseMessage)
    {
        // A report sent while no handler is set is dropped.
        if (handler)
            handler(callbackMessage, iconId, mouseMessage);
    }

private:
    ReportHandler handler;
};
