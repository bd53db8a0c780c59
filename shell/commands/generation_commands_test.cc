#include "shell/commands/generation_commands.h"

#include <gtest/gtest.h>

#include "shell/commands/dispatcher.h"
#include "core/catalogue/temp_data_folder.h"

namespace commands {
namespace {

TEST(GenerationCommands, CreateDemoTemplateWritesWhereThePathSays) {
  catalogue::TempDataFolder folder;
  Dispatcher d;
  add_generation_commands(d);
  const std::string target = (folder.root() / "new" / "шаблон.docx").string();
  auto written = d.call("create_demo_template", {{"path", "\"" + target + "\""}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, Json(target));
  EXPECT_TRUE(std::filesystem::is_regular_file(target));

  auto refused = d.call("create_demo_template", {{"path", 5}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "invalid args `path` for command `create_demo_template`: "
                             "invalid type: integer `5`, expected a string");
}

}  // namespace
}  // namespace commands
