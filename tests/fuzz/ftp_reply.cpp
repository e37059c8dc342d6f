// The FTP server's "150" or "125" reply, which gives the size of the file to come: any
// such reply line sets a file size and a progress bar whose range holds every transfer
// count the bar takes; a reply of another code changes nothing.
#include "FuzzInput.h"

#include "platform/core/CheckBox.h"
#include "platform/core/MousePointer.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "services/DownloadTool.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& env = FuzzEnvironment::get();
    FuzzInput in(data, size);
    IniControl ini;
    FakeClock clock;
    Settings settings(env.folder(), ini, clock);
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive(SndTab, TNC_View);
    ScriptedDialogs dialogs;
    CountingEventPass events;
    MousePointer pointer;
    DownloadTool tool(settings, receive, dialogs, events, pointer, [] { return UpdateAccount{}; });

    while (!in.atEnd()) {
        const qint64 size = tool.FTP_File_Size;
        const int max = tool.FTP_Progress_Max;
        const QString reply = QString::fromLatin1(in.field('\n'));
        tool.FTP_PITrail(1, reply);
        if (!reply.startsWith(QLatin1String("150")) && !reply.startsWith(QLatin1String("125"))) {
            FUZZ_CHECK(tool.FTP_File_Size == size && tool.FTP_Progress_Max == max);
            continue;
        }
        FUZZ_CHECK(tool.FTP_Progress_Max >= 0);
        FUZZ_CHECK(tool.Prg.min() == 0 && tool.Prg.max() == tool.FTP_Progress_Max);
        // Counts up to the announced size fit the bar.
        const qint64 announced = qMax<qint64>(0, tool.FTP_File_Size);
        if (announced / 100 <= tool.FTP_Progress_Max) {
            tool.FTP_Transfer(announced, QString());
            FUZZ_CHECK(tool.Prg.value() == int(announced / 100));
        }
        const quint64 count = in.byte();
        tool.FTP_Transfer(qint64(count << (in.byte() % 63)), QString());
        FUZZ_CHECK(tool.Prg.value() >= tool.Prg.min() && tool.Prg.value() <= tool.Prg.max());
        tool.FTP_EndTransfer();
    }
    return 0;
}
