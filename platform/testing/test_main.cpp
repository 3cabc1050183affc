// Shared main of every test binary: each run gets fresh configuration, data
// and temporary folders, so that no message box, registry write or file
// write of a test touches the real home folder.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string makeSandbox()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/sitavo-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

class SandboxCleanup : public testing::Environment {
public:
    explicit SandboxCleanup(std::string folder) : folder_(std::move(folder)) {}
    void TearDown() override
    {
        if (folder_.empty() || std::getenv("SITAVO_KEEP_TEST_FILES") != nullptr) return;
        std::string command = "rm -rf '" + folder_ + "'";
        if (std::system(command.c_str()) != 0) {
        }
    }

private:
    std::string folder_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::string sandbox = makeSandbox();
    if (sandbox.empty()) {
        std::fprintf(stderr, "cannot create a temporary folder for the test\n");
        return 1;
    }
    for (const char* sub : {"/config", "/data", "/tmp", "/cache"}) ::mkdir((sandbox + sub).c_str(), 0777);
    ::setenv("XDG_CONFIG_HOME", (sandbox + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (sandbox + "/data").c_str(), 1);
    ::setenv("TMPDIR", (sandbox + "/tmp").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (sandbox + "/cache").c_str(), 1);
    ::setenv("SITAVO_TEST_SANDBOX", sandbox.c_str(), 1);
    ::setenv("SITAVO_MACHINE_REGISTRY", (sandbox + "/config/machine-registry.ini").c_str(), 1);
    testing::AddGlobalTestEnvironment(new SandboxCleanup(sandbox));
    return RUN_ALL_TESTS();
}
