// Any bytes as a disc description: both passes read it without failing
// (numbers that do not convert are skipped, as on real discs).

#include "disc/WeeklyU.h"
#include "mainscreen/ButtonsU.h"
#include "platform/Errors.h"
#include "startup/GlobalsU.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Built once in LLVMFuzzerInitialize and kept for every input.
struct TWorld {
    std::unique_ptr<QApplication> App;
    std::unique_ptr<QTemporaryDir> Folder;
    // Index 0 stays empty; only entries 1 to 10 get buttons.
    std::array<std::unique_ptr<TGroupBtn>, 11> Owned;
    TGroupButtonList Buttons{};
};

// Never deleted, so it lives as long as the process.
TWorld* World = nullptr;

// Drops every Qt message.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(&Quiet); // missing face pictures are only warned about
    World = new TWorld;
    World->App = std::make_unique<QApplication>(*Argc, *Argv);
    World->Folder = std::make_unique<QTemporaryDir>();
    // Relative paths now resolve inside the temporary folder.
    QDir::setCurrent(World->Folder->path());
    // Points at a folder that does not exist, which is why warnings are silenced.
    InterfacePath = World->Folder->path() + QStringLiteral("/none/");
    for (int i = 1; i <= 10; ++i) {
        World->Owned[std::size_t(i)] = std::make_unique<TGroupBtn>(nullptr);
        World->Buttons[std::size_t(i)] = World->Owned[std::size_t(i)].get();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // Each input overwrites the previous one; if the file cannot be opened, the input is skipped.
    QFile File(DiscDescriptionFile);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    File.write(reinterpret_cast<const char*>(Data), qint64(Size));
    File.close();
    // Cleared before each input so that no value carries over from the previous run.
    DiscNumber = PackNumber = SampleFile = QString();
    VideoLayouts = {};
    ScanPackNumber();
    ReadDiscDescription(World->Buttons);
    return 0;
}
