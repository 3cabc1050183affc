// One viewer per user: a second start hands its file to the running viewer
// and ends; the running viewer takes paths only from the same user.
#include "viewer_fixture.h"

#include "report_document.h"
#include "single_instance.h"

#include "../../../sitavo/cli/tests/cli_runner.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folium::test {
namespace {

/// Sends a line to the socket from a child process running as `user`; what came back.
std::string sendAs(uid_t user, const std::string& socketFile, const std::string& line)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (user != ::getuid() && ::setuid(user) != 0) ::_exit(3);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketFile.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            const std::string why = "refused: " + std::string(std::strerror(errno));
            (void)::write(pipeFds[1], why.data(), why.size());
            ::_exit(0);
        }
        (void)::write(fd, line.data(), line.size());
        char answer[64] = {};
        const ssize_t n = ::read(fd, answer, sizeof answer - 1);
        (void)::write(pipeFds[1], n > 0 ? answer : "closed", n > 0 ? static_cast<std::size_t>(n) : 6);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string got;
    bool done = false;
    // The viewer answers from the event loop of this process: keep it turning.
    ViewerTest::waitUntil([&] {
        int status = 0;
        if (!done && ::waitpid(pid, &status, WNOHANG) == pid) done = true;
        return done;
    });
    char buffer[32];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    return got;
}

TEST_F(ViewerTest, SecondStartHandsItsFileToTheFirstAndEnds)
{
    start();
    const std::string script = writeFile("handed.mp", "/start\n/text remis\n/end\n");
    clitest::CliRun second;
    bool ended = false;
    // The second viewer waits for this one's answer: run it beside the event loop.
    std::thread runner([&] {
        second = clitest::runProgram(std::string(SITAVO_BIN_DIR) + "/folium", {script});
        ended = true;
    });
    EXPECT_TRUE(waitUntil([&] { return ended; }, 60000));
    runner.join();
    EXPECT_EQ(second.status, 0) << second.err;
    ASSERT_TRUE(waitUntil([&] { return frame().children().size() == 1; }));
    EXPECT_EQ(frame().activeChild()->document().scriptPath(), script);

    // The same file again (the main program writes each report to the same file): shown anew.
    writeFile("handed.mp", "/start\n/text remis\n/page\n/text encore\n/end\n");
    EXPECT_EQ(sendAs(::getuid(), SingleInstance::socketPath().toStdString(), "OPEN " + script + "\n"), "OK\n");
    EXPECT_TRUE(waitUntil([&] { return frame().activeChild()->document().pageCount() == 2; }));
    EXPECT_EQ(frame().children().size(), 1);
}

TEST_F(ViewerTest, HandOverIsTakenOnlyFromTheSameUserAndAsABoundedLine)
{
    start();
    const std::string socketFile = SingleInstance::socketPath().toStdString();
    ASSERT_FALSE(socketFile.empty());
    EXPECT_EQ(socketFile, caseFolder_ + "runtime/folium.socket");
    const std::string script = writeFile("mine.mp", "/start\n/text x\n/end\n");

    EXPECT_EQ(sendAs(::getuid(), socketFile, "OPEN relative.mp\n"), "closed");
    EXPECT_EQ(sendAs(::getuid(), socketFile, "OPEN " + std::string(5000, 'x') + "\n"), "closed");
    EXPECT_EQ(sendAs(::getuid(), socketFile, "SHOW " + script + "\n"), "closed");
    EXPECT_EQ(frame().children().size(), 0);

    if (::getuid() == 0) {
        // Another user, even one whom every folder on the way lets through, is turned away.
        const std::string sandbox = std::getenv("SITAVO_TEST_SANDBOX");
        for (const std::string& f : {sandbox, caseFolder_, caseFolder_ + "runtime"}) ::chmod(f.c_str(), 0755);
        ::chmod(socketFile.c_str(), 0777);
        EXPECT_EQ(sendAs(65534, socketFile, "OPEN " + script + "\n"), "closed");
        for (const std::string& f : {sandbox, caseFolder_, caseFolder_ + "runtime"}) ::chmod(f.c_str(), 0700);
        EXPECT_EQ(frame().children().size(), 0);
        // And a runtime folder that others may enter is not used at all.
        ::chmod((caseFolder_ + "runtime").c_str(), 0755);
        std::string why;
        EXPECT_TRUE(SingleInstance::socketPath(&why).isEmpty());
        EXPECT_TRUE(contains(why, "not a folder of this user alone")) << why;
        ::chmod((caseFolder_ + "runtime").c_str(), 0700);
    }

    EXPECT_EQ(sendAs(::getuid(), socketFile, "OPEN " + script + "\n"), "OK\n");
    EXPECT_TRUE(waitUntil([&] { return frame().children().size() == 1; }));
}

TEST_F(ViewerTest, ASocketLeftByAViewerThatEndedBadlyIsTakenOver)
{
    // A socket file with nobody listening.
    const std::string socketFile = caseFolder_ + "runtime/folium.socket";
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketFile.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    start();
    EXPECT_EQ(sendAs(::getuid(), socketFile, "OPEN \n"), "OK\n");
}

} // namespace
} // namespace folium::test
