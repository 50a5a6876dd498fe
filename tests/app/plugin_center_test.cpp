#include "qxutil/app/plugin_center.h"

#include <gtest/gtest.h>

#include "helper_files.h"
#include "journal.h"
#include "qxutil/app/application_folders.h"
#include "support/child_process.h"
#include "support/folder_fixture.h"
#include "support/framework_log.h"

namespace {

namespace fs = std::filesystem;
using qxtest::LogLines;

constexpr char kLoadError[] = "ERROR PluginCenter::LoadPlugins|";

class Plugins : public qxtest::FolderTest {
 protected:
  static fs::path Bin() { return qxtest::ThisProgram().parent_path(); }
  static fs::path ListFile() { return Bin().parent_path() / "config" / "plugininfos.json"; }

  // The path by which LoadPlugins() knows a plug-in of the folder "p".
  static std::string Listed(const std::string& name) {
    return Bin().string() + "\\/p/" + name + ".dll";
  }

  static void Install(std::initializer_list<const char*> names, const fs::path& folder = "p") {
    fs::create_directories(Bin() / folder);
    for (const std::string name : names) {
      fs::copy_file(SamplePlugin(), Bin() / folder / (name + ".dll"));
    }
  }

  // The module that made the object, or null.
  static HMODULE Creator() {
    x3::IObject* object = nullptr;
    return x3::createObject("module", 7, &object) ? reinterpret_cast<HMODULE>(object) : nullptr;
  }

  bool Load(const std::string& list) {
    qxtest::WriteBytes(ListFile(), list);
    return center_.LoadPlugins();
  }

  // The errors logged since the last call, one after the other.
  std::string Errors() {
    std::string errors;
    for (const std::string& line : log_.Take()) {
      if (line.starts_with("ERROR")) errors += line;
    }
    return errors;
  }

  PluginCenter center_;
  qxtest::FrameworkLog log_;
};

TEST_F(Plugins, LoadInListOrderCreateObjectsAndUnloadNewestFirst) {
  if (!InInstallation(L"한글")) return;
  Install({"a", "b", "c", "d"}, L"插件");
  fs::copy_file(CrashRecorder(), Bin() / L"插件" / "no entry points.dll");
  EXPECT_EQ(Creator(), nullptr);

  EXPECT_TRUE(Load(R"({"x_pluginname": ["a", "no entry points"], "plugins": ["d", "b"],
                       "bizz_pluginname": ["ignored"], "fw_pluginname": ["c"], // comment
                       "pluginpath": "插件"})"));
  EXPECT_EQ(TakeJournal(), "init c;init d;init b;init a;");
  EXPECT_TRUE(PluginCenter().IsLoadSucess());
  ASSERT_NE(Creator(), nullptr);
  EXPECT_EQ(Creator(), ::GetModuleHandleW(L"c.dll"));
  x3::IObject* object = nullptr;
  EXPECT_FALSE(CreateObjectImp("unknown", 7, &object));
  EXPECT_TRUE(CreateObjectImp("module", 7, &object));

  center_.UnloadPlugins();
  EXPECT_EQ(TakeJournal(), "free a;free b;free d;free c;");
  EXPECT_EQ(::GetModuleHandleW(L"c.dll"), nullptr);
  EXPECT_TRUE(center_.IsLoadSucess());

  // It is likely to get the address of the former main module, and must not be taken for it.
  EXPECT_TRUE(center_.AddPlugins("\xB2\xE5\xBC\xFE", "c"));
  EXPECT_EQ(Creator(), nullptr);
  EXPECT_TRUE(Load(R"({"pluginpath": "ignored", "path": "插件", "xplugins": ["a"]})"));
  EXPECT_EQ(Creator(), ::GetModuleHandleW(L"c.dll"));
  EXPECT_EQ(Errors(), "");
}

TEST_F(Plugins, TheFirstFailureStopsTheRunAndKeepsWhatWasLoaded) {
  if (!InInstallation(L"home")) return;
  Install({"a", "refuses", "never"});
  qxtest::WriteBytes(Bin() / "p" / "junk.dll", std::string(4096, 'j'));

  EXPECT_FALSE(Load(R"({"path": "p", "framework": ["a", "refuses", "never"]})"));
  EXPECT_EQ(TakeJournal(), "init a;init refuses;free refuses;");
  EXPECT_EQ(::GetModuleHandleW(L"refuses.dll"), nullptr);
  EXPECT_EQ(Errors(), kLoadError + ("failed to load [" + Listed("refuses") + "] last_err=1223"));

  EXPECT_FALSE(Load(R"({"path": "p", "framework": ["absent", "never"]})"));
  EXPECT_EQ(Errors(), kLoadError + ('[' + Listed("absent") + "] isn't exist!"));
  EXPECT_FALSE(Load(R"({"path": "p", "framework": ["junk", "never"]})"));
  EXPECT_EQ(Errors(), kLoadError + ("failed to load [" + Listed("junk") + "] last_err=193"));

  const std::string added = "ERROR PluginCenter::AddPlugins|插件[" + Bin().string() + "\\p\\";
  EXPECT_FALSE(center_.AddPlugins("p", "absent"));
  EXPECT_EQ(Errors(), added + "absent.dll]丢失，软件功能可能不正常!");
  EXPECT_FALSE(center_.AddPlugins("p", "junk"));
  EXPECT_EQ(Errors(), added + "junk.dll]加载失败，程序应该退出! last_err=193");

  EXPECT_FALSE(center_.IsLoadSucess());
  EXPECT_NE(Creator(), nullptr);
  center_.UnloadPlugins();
  EXPECT_EQ(TakeJournal(), "free a;");
}

TEST_F(Plugins, AMissingOrMalformedListLoadsNothing) {
  if (!InInstallation(L"home")) return;
  Install({"a", "5"});
  EXPECT_FALSE(center_.LoadPlugins());
  EXPECT_EQ(Errors(),
            kLoadError + Bin().parent_path().string() + "\\config/plugininfos.json isn't exist!");
  fs::create_directories(ListFile());
  EXPECT_FALSE(center_.LoadPlugins());
  EXPECT_EQ(Errors(), kLoadError + std::string("failed to read file to string."));
  fs::remove(ListFile());

  const std::pair<std::string, std::string> kRows[] = {
      {"", "failed to parse plugininfos.json: * Line 1"},
      {R"({"path": "p", "plugins": ["a")", "failed to parse plugininfos.json: * Line 1"},
      {R"({"path": "p", "plugins": ["a", 5]})",
       "load plugininfos.json except(Type is not convertible to string), errorcode = "},
      {R"({"path": 5})", "load plugininfos.json except("},
      {R"({"path": "p", "plugins": "a"})", "load plugininfos.json except("},
      {R"(["a"])", "load plugininfos.json except("},
      {std::string(5000, '['), "load plugininfos.json except("},
  };
  for (const auto& [list, error] : kRows) {
    EXPECT_FALSE(Load(list)) << list;
    const std::string logged = Errors();
    EXPECT_TRUE(logged.starts_with(kLoadError + error)) << list << '\n' << logged;
  }
  EXPECT_EQ(TakeJournal(), "");
  EXPECT_FALSE(center_.IsLoadSucess());

  EXPECT_TRUE(Load("{}"));
  EXPECT_TRUE(center_.IsLoadSucess());
}

TEST_F(Plugins, TheSixtyFifthIsNotLoaded) {
  if (!InInstallation(L"home")) return;
  Install({"a", "extra"});
  std::string names, inits;
  for (int i = 0; i < 64; ++i) {
    names += "\"a\",";
    inits += "init a;";
  }
  EXPECT_FALSE(Load(R"({"path": "p", "plugins": [)" + names + R"("extra"]})"));
  EXPECT_EQ(Errors(), kLoadError + ("failed to load [" + Listed("extra") + "] last_err=214"));
  EXPECT_FALSE(center_.AddPlugins("p", "extra"));
  EXPECT_NE(Errors(), "");
  EXPECT_EQ(TakeJournal(), inits);

  center_.UnloadPlugins();
  EXPECT_EQ(::GetModuleHandleW(L"a.dll"), nullptr);
  EXPECT_TRUE(center_.AddPlugins("p", "extra"));
}

TEST_F(Plugins, OnlyListedOnesFollowTheMainModuleAndTheDllDirectoryComesBack) {
  if (!InInstallation(L"home")) return;
  const fs::path hosted = Bin().parent_path() / "hosted";
  Install({"searches"});
  Install({"main", "searches"}, hosted);
  SetSpecialMainModule(::LoadLibraryW((hosted / "main.dll").c_str()));
  const auto dll_directory = [] {
    char folder[MAX_PATH] = {};
    ::GetDllDirectoryA(MAX_PATH, folder);
    return std::string(folder);
  };

  EXPECT_TRUE(Load(R"({"plugins": ["searches"]})"));
  EXPECT_EQ(TakeJournal(), "init searches;" + hosted.string() + "\\;");
  EXPECT_EQ(dll_directory(), "");

  ::SetDllDirectoryA("C:\\before");
  EXPECT_TRUE(center_.AddPlugins("p", "searches"));
  EXPECT_EQ(TakeJournal(), "init searches;" + Bin().string() + ';');
  EXPECT_EQ(dll_directory(), "C:\\before");
}

TEST_F(Plugins, TheHookRunsFirstAndItsFailureStopsNothing) {
  if (!InInstallation(L"home")) return;
  Install({"a"});
  Install({"hook"}, ".");
  const std::string list = R"({"path": "p", "plugins": ["a"]})";

  PluginCenter::SetBeforeLoadPlugins("hook.dll", "");
  EXPECT_TRUE(Load(list));
  EXPECT_EQ(log_.Take(),
            (LogLines{
                "INFO PluginCenter::SetBeforeLoadPlugins|modulename=hook.dll, funcname=",
                "WARN OnBeforeLoadPlugins|can not call [BeforeLoadPlugins], "
                "modulename=hook.dll, funcname=",
                "DEBUG PluginCenter::LoadPlugins|json content=" + list,
                "INFO PluginCenter::LoadPlugins|[" + Listed("a") + "] load successfully!",
            }));

  PluginCenter::SetBeforeLoadPlugins("absent.dll", "Prepare");
  EXPECT_TRUE(Load(list));
  EXPECT_EQ(Errors(), "ERROR OnBeforeLoadPlugins|failed to load module:absent.dll, error code=126");
  PluginCenter::SetBeforeLoadPlugins("hook.dll", "Absent");
  EXPECT_TRUE(Load(list));
  EXPECT_EQ(Errors(), "ERROR OnBeforeLoadPlugins|failed to get func:Absent, error code=127");

  TakeJournal();
  PluginCenter::SetBeforeLoadPlugins("hook.dll", "Prepare");
  EXPECT_TRUE(Load(list));
  EXPECT_EQ(TakeJournal(), "prepare;init a;");
}

}  // namespace
