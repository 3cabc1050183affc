#include "platform/folders.h"
#include "platform/ini_document.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(IniDocument, FindsKeysIgnoringCaseAndBlanks)
{
    IniDocument doc = IniDocument::parse("# comment\r\n[SatSystems]\r\n  gps = 1 \r\nGLO=0\r\n"
                                         "[ChannelFilter]\r\nUsed=1\r\n");
    EXPECT_EQ(doc.get("satsystems", "GPS").value_or("?"), "1");
    EXPECT_EQ(doc.get("SATSYSTEMS", "glo").value_or("?"), "0");
    EXPECT_EQ(doc.get("ChannelFilter", "used").value_or("?"), "1");
    EXPECT_FALSE(doc.get("ChannelFilter", "GPS").has_value());
    EXPECT_FALSE(doc.get("Other", "GPS").has_value());
}

TEST(IniDocument, ValueIsTheRestAfterTheFirstEquals)
{
    IniDocument doc = IniDocument::parse("[a]\nk=x=y\n");
    EXPECT_EQ(doc.get("a", "k").value_or("?"), "x=y");
}

TEST(IniDocument, SetKeepsCommentsAndOrder)
{
    IniDocument doc = IniDocument::parse("; keep me\n[a]\nk=1\n\n[b]\nz=2\n");
    doc.set("A", "K", "5");
    doc.set("a", "new", "6");
    doc.set("c", "q", "7");
    EXPECT_EQ(doc.serialize(), "; keep me\n[a]\nK=5\nnew=6\n\n[b]\nz=2\n[c]\nq=7\n");
    EXPECT_EQ(doc.serialize("\r\n").substr(0, 11), "; keep me\r\n");
}

TEST(Registry, WritesUnderTheUsersConfigFolderAndReadsBack)
{
    const std::string key = "Software\\Korvex\\Sitavo";
    EXPECT_FALSE(registryRead(Hive::CurrentUser, key, "AlmanacPath").has_value());
    ASSERT_TRUE(registryWrite(Hive::CurrentUser, key, "AlmanacPath", "/data/a.alm"));
    ASSERT_TRUE(registryWrite(Hive::CurrentUser, key, "CurrentSys", "Station"));
    EXPECT_EQ(registryRead(Hive::CurrentUser, key, "almanacpath").value_or(""), "/data/a.alm");
    EXPECT_EQ(registryFile(Hive::CurrentUser), configFolder() + "registry.ini");
    EXPECT_EQ(configFolder().rfind(std::getenv("XDG_CONFIG_HOME"), 0), 0u);
    ASSERT_TRUE(registryDelete(Hive::CurrentUser, key, "CurrentSys"));
    EXPECT_FALSE(registryRead(Hive::CurrentUser, key, "CurrentSys").has_value());
}

TEST(Registry, MachineHiveIsReadOnly)
{
    std::string error;
    EXPECT_FALSE(registryWrite(Hive::LocalMachine, "Software\\Korvex\\Share", "SharedFilesLocation",
                               "/opt", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(registryRead(Hive::LocalMachine, "Software\\Korvex\\Share", "SharedFilesLocation"));
}
