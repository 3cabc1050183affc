// The station database service through the real module: loaded by the main
// program's kind of interface manager as "pontiq.dll", reached under id 520
// and called by slot. Each case runs in a child process of its own, so that
// the module's one service object starts fresh on a data folder of its own.
#include "interfaces/interface_ids.h"
#include "interfaces/pontiq.h"
#include "kernova/main_components.h"

#include "platform/folders.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Runs `body` in a child process; its answer (empty when all went well) or the
/// way the child died.
std::string inChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(fds[0]);
        std::string answer;
        try {
            answer = body();
        } catch (const std::exception& e) {
            answer = std::string("exception: ") + e.what();
        }
        std::size_t written = 0;
        while (written < answer.size()) {
            const ssize_t n = ::write(fds[1], answer.data() + written, answer.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process died: " + answer;
    return answer;
}

/// Points the user data folder of this (child) process at a new folder and
/// loads the service through an interface manager.
Pontiq* loadService(kernova::LocalComponents& components, const std::string& dataFolder)
{
    std::filesystem::remove_all(dataFolder);
    std::filesystem::create_directories(dataFolder);
    ::setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    platform::setProgramFolder(SITAVO_BIN_DIR);
    components.manager.SetModuleName(ixid::kPontiq, "pontiq.dll");
    return static_cast<Pontiq*>(components.root.GetInterface(ixid::kPontiq));
}

#define CHECK(condition)                                                                        \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::ostringstream what;                                                            \
            what << __FILE__ << ":" << __LINE__ << ": " #condition;                             \
            return what.str();                                                                  \
        }                                                                                       \
    } while (false)

} // namespace

TEST(PontiqModule, DefaultStationAndChangesBySlot)
{
    const std::string folder = platform::tempFolder() + "pontiq-data/";
    std::string answer = inChild([&]() -> std::string {
        platform::MessageRecorder recorder;
        kernova::LocalComponents components;
        Pontiq* p = loadService(components, folder);
        CHECK(p != nullptr);
        CHECK(components.manager.QueryInterfaceState(ixid::kPontiq) == 2);
        CHECK(p->GetInterface(ixid::kPontiq) == p);
        CHECK(p->Release() == 0);

        // as at frame creation: slot 6, then 15 when it answered 0, then 11 and 12
        CHECK(p->IsReady() == 0);
        CHECK(p->Initialise() == 1);
        CHECK(p->IsReady() == 1);
        CHECK(std::string(p->DatabasePath()) == platform::userDataFolder() + "stations.sqlite");
        CHECK(std::filesystem::exists(p->DatabasePath()));
        const char* first = p->FirstStationName();
        CHECK(first != nullptr);
        const std::string defaultName = first;
        CHECK(p->NextStationName() == nullptr);
        CHECK(p->IsDefaultStation(defaultName.c_str()) != 0);
        StationRecord* current = p->CurrentStation();
        CHECK(current != nullptr && current->name() == defaultName);
        CHECK(current->cutoff() == 10 && current->step() == 600 && current->duration() == 86400);
        // its span starts at 00:00 of today on the station's clock
        const double clockNow = double(std::time(nullptr) - 315964800) + current->offset();
        CHECK(current->start() <= clockNow && clockNow - current->start() < 86400);
        CHECK(std::fmod(current->start(), 86400.0) == 0);

        // the default station cannot be deleted
        CHECK(p->DeleteStation(current) == 0);
        CHECK(p->StationCount() == 1);

        // add (becomes current), edit in place and store, select, delete
        StationRecord r = *current;
        r.setName("Chamonix");
        r.setCutoff(25);
        CHECK(p->AddStation(&r) == 1);
        CHECK(p->AddStation(&r) == 0); // the name exists
        CHECK(std::string(p->LastError()).find("Chamonix") != std::string::npos);
        CHECK(p->CurrentStation()->name() == "Chamonix");
        p->CurrentStation()->setMask(180, 30.0);
        CHECK(p->SaveCurrent() == 1);
        CHECK(p->SelectStation(defaultName, 1) != nullptr);
        CHECK(p->CurrentStation()->name() == defaultName);
        StationRecord* chamonix = p->SelectStation("Chamonix", 0);
        CHECK(chamonix != nullptr && chamonix->mask(180) == 30.0 && chamonix->cutoff() == 25);
        CHECK(p->CurrentStation()->name() == defaultName); // looking up did not change the current one
        CHECK(p->IsDefaultStation("Chamonix") == 0);
        CHECK(p->SelectStation("Nowhere", 1) == nullptr);
        CHECK(p->StationCount() == 2);
        CHECK(p->DeleteStation(chamonix) == 1);
        CHECK(p->SelectStation("Chamonix", 0) == nullptr);
        CHECK(p->StationCount() == 1);
        CHECK(recorder.texts().empty());
        return std::string();
    });
    EXPECT_EQ(answer, "");

    // a second process finds what the first one stored
    answer = inChild([&]() -> std::string {
        kernova::LocalComponents components;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        platform::setProgramFolder(SITAVO_BIN_DIR);
        components.manager.SetModuleName(ixid::kPontiq, "pontiq.dll");
        auto* p = static_cast<Pontiq*>(components.root.GetInterface(ixid::kPontiq));
        CHECK(p != nullptr);
        CHECK(p->StationCount() == 1); // opened on first use
        CHECK(p->CurrentStation() != nullptr);
        return std::string();
    });
    EXPECT_EQ(answer, "");
}

TEST(PontiqModule, ADatabaseThatCannotBeOpenedGivesAMessageAndNoStation)
{
    const std::string folder = platform::tempFolder() + "pontiq-bad/";
    const std::string answer = inChild([&]() -> std::string {
        platform::MessageRecorder recorder;
        kernova::LocalComponents components;
        std::filesystem::remove_all(folder);
        // the database file's place is taken by a folder
        std::filesystem::create_directories(folder + "Korvex/Sitavo/stations.sqlite");
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        platform::setProgramFolder(SITAVO_BIN_DIR);
        components.manager.SetModuleName(ixid::kPontiq, "pontiq.dll");
        auto* p = static_cast<Pontiq*>(components.root.GetInterface(ixid::kPontiq));
        CHECK(p != nullptr);
        CHECK(p->IsReady() == 0);
        CHECK(p->Initialise() == 0);
        CHECK(recorder.texts().size() == 1);
        const std::string text = recorder.texts()[0];
        CHECK(text.find(folder + "Korvex/Sitavo/stations.sqlite") != std::string::npos);
        CHECK(text.find("Impossible d'ouvrir la base de stations") != std::string::npos);
        CHECK(std::string(p->LastError()).find("stations.sqlite: ") != std::string::npos);
        // the program goes on without stations, and without a message at every call
        CHECK(p->CurrentStation() == nullptr);
        CHECK(p->FirstStationName() == nullptr);
        CHECK(p->SelectStation("Paris (défaut)", 1) == nullptr);
        CHECK(p->StationCount() == 0);
        StationRecord r;
        r.setName("X");
        CHECK(p->AddStation(&r) == 0);
        CHECK(recorder.texts().size() == 1);
        return std::string();
    });
    EXPECT_EQ(answer, "");
}
