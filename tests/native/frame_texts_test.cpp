// The frame's fixed texts are the host's Shift_JIS bytes.
#include <gtest/gtest.h>

#include <string>

#include "frame/plugin_texts.h"

namespace {

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(FrameTexts, AboutTextIsShiftJisWithLineFeedsOnly) {
  std::string about = kovinard::kAboutText;
  // "Kovinard plugins", a full-width space (0x81 0x40), "Ver. 1.06b".
  EXPECT_EQ(about.substr(0, 29), "Kovinard plugins" + Bytes({0x81, 0x40}) + "Ver. 1.06b\n");
  // The second line begins with two full-width spaces.
  EXPECT_EQ(about.substr(29, 4), Bytes({0x81, 0x40, 0x81, 0x40}));
  EXPECT_EQ(about.find('\r'), std::string::npos);
  // Ten lines, each ended by a line feed, the last one included.
  EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 10);
  EXPECT_EQ(about.back(), '\n');
  // The last line: "・受信時のメール振り分け".
  std::string last = Bytes({0x81, 0x45, 0x8E, 0xF3, 0x90, 0x4D, 0x8E, 0x9E, 0x82, 0xCC, 0x83, 0x81,
                            0x81, 0x5B, 0x83, 0x8B, 0x90, 0x55, 0x82, 0xE8, 0x95, 0xAA, 0x82, 0xAF});
  EXPECT_EQ(about.substr(about.size() - last.size() - 1), last + "\n");
  // Line 8 quotes the mark as an opening parenthesis, '"', '>', '"', ')'.
  EXPECT_NE(about.find("(\">\")"), std::string::npos);
  EXPECT_EQ(about,
            "Kovinard plugins　Ver. 1.06b\n"
            "　　for AL-Mail32 Version 1.10以降\n\n"
            "機能：\n"
            "・メニューからハニーorダーリンにメール出来る\n"
            "・メール表示画面をたくさん出せるようにした\n"
            "・View画面・送信画面とも引用文の色が3レベルまで変わる\n"
            "・Ctrl+右or左矢印で、引用マーク(\">\")がついたり消したり\n"
            "・ハニーorダーリンからのメールでビットマップが立ちあがる\n"
            "・受信時のメール振り分け\n");
  EXPECT_EQ(std::string(kovinard::kAboutCaption), "Wexorim - プラグイン情報");
}

TEST(FrameTexts, LoadErrorMessageAndCaption) {
  std::string format = kovinard::kLoadErrorFormat;
  // "プラグイン「" then the name's place, then "」でエラーが発生しました。" CR LF.
  EXPECT_EQ(format.substr(0, 12), Bytes({0x83, 0x76, 0x83, 0x89, 0x83, 0x4F, 0x83, 0x43, 0x83,
                                          0x93, 0x81, 0x75}));
  EXPECT_EQ(format.substr(12, 4), "%s" + Bytes({0x81, 0x76}));
  EXPECT_NE(format.find("\r\nAL-Mail32"), std::string::npos);
  EXPECT_EQ(std::string(kovinard::kLoadErrorCaption),
            Bytes({0x83, 0x76, 0x83, 0x89, 0x83, 0x4F, 0x83, 0x43, 0x83, 0x93, 0x83, 0x47, 0x83,
                   0x89, 0x81, 0x5B}));
  EXPECT_STREQ(kovinard::kPluginName, "Kovinard plugin ver1.06b");
}

}  // namespace
