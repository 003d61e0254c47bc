/*
 * Exercises the common helpers: the number tokenizer (separators, control bytes, line ends, error
 * 106 with file and line), code-page conversion, fixed and grouped decimal formatting, the
 * floating-point store and fault helpers, and the atomic file replacement. The replacement tests
 * run in a fresh temporary folder per test and check contents, permission bits, owner, links and
 * leftover temporaries. The two-writer test forces named temporaries itself and turns them off
 * again before its checks.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/codepage.h"
#include "common/decimal_format.h"
#include "common/io_error.h"
#include "common/rtl_file.h"
#include "common/tokenizer.h"
#include "common/xfloat.h"

using namespace kv;
using namespace std::string_literals;

TEST(Tokenizer, SkipsSeparatorsAndReadsZeroAtEnd) {
  // Trailing bytes 0..32 (NUL padding, Ctrl+Z) are no content.
  const std::string text = " 1.5\t-2\r\n\v\f 3e2 \n\0\0\x1a \n"s;
  NumberTokenizer t(text);
  EXPECT_EQ(t.readReal(), 1.5L);
  EXPECT_EQ(t.readInteger(), -2);
  EXPECT_EQ(t.readReal(), 300.0L);
  EXPECT_TRUE(t.atContentEnd());
  // Past the content end, reads give zero instead of failing, and only after those reads does eof
  // turn true.
  EXPECT_EQ(t.readReal(), 0.0L);
  EXPECT_EQ(t.readInteger(), 0);
  EXPECT_TRUE(t.eof());
}

// A control byte standing alone between numbers is a blank, as in the
// runtime; one touching a number's characters makes that number malformed
// instead of splitting it in two.
TEST(Tokenizer, ControlBytesBlankAloneMalformedInANumber) {
  // Each text puts a Ctrl+Z, a NUL, or a run of control bytes ending in a tab between two numbers,
  // with a space on both sides, so both numbers still read.
  for (const std::string& text : {" 1.0 \x1a 307.3"s, " 1.0 \0 307.3"s, " 1.0 \0\x1a\x01\t307.3"s}) {
    NumberTokenizer t(text);
    EXPECT_EQ(t.readReal(), 1.0L);
    EXPECT_EQ(t.readReal(), 307.3L);
  }
  const std::string ctrlZLine = "5\n\x1a\n7";  // a line holding only Ctrl+Z
  NumberTokenizer line(ctrlZLine);
  EXPECT_EQ(line.readInteger(), 5);
  line.skipLine();
  EXPECT_EQ(line.readInteger(), 7);
  // Each pair is a line whose control byte touches a number and the escaped form the message must
  // quote; the literals are split as "47\0" "2.15" and "\x1a" "5" so the following digit is not
  // taken into an octal or hex escape.
  const std::pair<std::string, std::string> cases[] = {
      {"47\0" "2.15"s, "\"47\\x002.15\""},
      {"0.0\0 2"s, "\"0.0\\x00\""},
      {"1\x01", "\"1\\x01\""},
      {"\x1a" "5", "\"\\x1A5\""},
  };
  for (const auto& [text, shown] : cases)
    for (bool integer : {false, true}) {
      const std::string file = "7\n" + text + "\n8";
      NumberTokenizer t(file, "f.txt");
      try {
        t.readInteger();
        for (int k = 0; k < 2; ++k) integer ? (void)t.readInteger() : (void)t.readReal();
        // Reached only when neither read threw.
        ADD_FAILURE() << shown;
      } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 106);
        EXPECT_NE(std::string(e.what()).find("f.txt, line 2: " + shown), std::string::npos) << e.what();
      }
    }
}

TEST(Tokenizer, MalformedNumberIsError106WithLine) {
  NumberTokenizer t("1\n2\n1,5\n", "ust.txt");
  t.readReal();
  t.readReal();
  try {
    t.readReal();
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 106);
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
  }
  NumberTokenizer i("2.5");
  EXPECT_THROW(i.readInteger(), IoError);
}

TEST(Tokenizer, DecimalPointWhateverTheLocale) {
  // The name is copied because the pointer setlocale returns may be overwritten by the next call.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // Runs only where that locale is installed; its decimal comma must not change how "0.25" parses.
  if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
    NumberTokenizer t("0.25");
    EXPECT_EQ(t.readReal(), 0.25L);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  long double v;
  // ParseReal refuses "nan", hex text and an out-of-range exponent, but accepts a number starting
  // at the point.
  EXPECT_FALSE(ParseReal("nan", v));
  EXPECT_FALSE(ParseReal("0x10", v));
  EXPECT_FALSE(ParseReal("1e99999", v));
  EXPECT_TRUE(ParseReal(".5", v));
  EXPECT_EQ(v, 0.5L);
}

// Lines end at LF; a CR not followed by LF is a blank within its line, but
// a text without any LF ends its lines at CR.
TEST(Tokenizer, LinesEndAtLfOrCrInACrOnlyText) {
  // CRs just before an LF are dropped from the line, while a CR inside a line is kept as a
  // character.
  NumberTokenizer t("a b\r\nc\rd\r\r\ne\nf");
  EXPECT_EQ(t.readLine(), "a b");
  EXPECT_EQ(t.readLine(), "c\rd");
  EXPECT_EQ(t.lineNumber(), 3u);
  EXPECT_EQ(t.readLine(), "e");
  EXPECT_EQ(t.readLine(), "f");
  EXPECT_TRUE(t.eof());
  // skipLine goes past " note\r 9" up to the LF, so the 9 after the lone CR is never read.
  NumberTokenizer skip("1 note\r 9\r\n2\n");
  skip.readReal();
  skip.skipLine();
  EXPECT_EQ(skip.readReal(), 2.0L);

  NumberTokenizer cr("1 a\r2 b\r\r1,5\r", "old.txt");
  EXPECT_EQ(cr.readLine(), "1 a");
  EXPECT_EQ(cr.readReal(), 2.0L);
  cr.skipLine();
  try {
    cr.readReal();
    ADD_FAILURE();
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("old.txt, line 4"), std::string::npos) << e.what();
  }
}

TEST(CodePage, RoundTripsCyrillic) {
  std::string u = "Ток фазы";
  std::string b866 = Utf8ToCp866(u);
  // One byte per character, the space included.
  EXPECT_EQ(b866.size(), 8u);
  EXPECT_EQ(static_cast<unsigned char>(b866[0]), 0x92);  // "Т" in 866
  EXPECT_EQ(Cp866ToUtf8(b866), u);
  EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(u)), u);
  EXPECT_EQ(static_cast<unsigned char>(Utf8ToCp1251(u)[0]), 0xD2);
}

TEST(CodePage, OemFieldCutsAtNulAndLength) {
  // Nineteen bytes with no NUL are cut to the sixteen asked for; below, a NUL ends the field
  // earlier.
  std::string f("ABCDEFGHIJKLMNOPQRS", 19);
  EXPECT_EQ(OemFieldToUtf8(f, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(OemFieldToUtf8(std::string("AB\0CD", 5), 16), "AB");
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "?");
}

TEST(DecimalFormat, TiesAwayFromZeroAndSeparators) {
  // 0.0625 to three decimals is a tie and goes away from zero, to 0.063 and -0,063.
  EXPECT_EQ(FormatFixed(0.0625L, 10, 3, "."), "0.063");
  EXPECT_EQ(FormatFixed(-0.0625L, 10, 3, ","), "-0,063");
  EXPECT_EQ(FormatFixed(1.52, 10, 3, ","), "1,520");
  EXPECT_EQ(FormatFixed(static_cast<float>(0.1234), 10, 3, "."), "0.123");
  EXPECT_EQ(FormatFixed(-12.5L, 10, 3, "."), "-12.500");
  EXPECT_EQ(FormatFixed(0.0L, 10, 3, "."), "0.000");
  // A negative value that rounds to zero is written without a sign, and 999.9996 carries into a
  // fourth integer digit.
  EXPECT_EQ(FormatFixed(-0.0001L, 10, 3, "."), "0.000");
  EXPECT_EQ(FormatFixed(999.9996L, 10, 3, "."), "1000.000");
  EXPECT_EQ(FormatDecimal(1234567.125L, {0, 3, ".", ","}), "1,234,567.125");
  EXPECT_EQ(FormatDecimal(2.5L, {0, 2, ",", ""}), "2,5");
  // The results show that trailing zeros, and a point with nothing after it, are dropped.
  EXPECT_EQ(FormatDecimal(3.0L, {0, 2, ".", ""}), "3");
  EXPECT_EQ(FormatDecimal(0.005L, {0, 2, ".", ""}), "0.01");
}

TEST(XFloat, StoresAndFaults) {
  // Ties go to the even neighbour, on both sides of zero.
  EXPECT_EQ(RoundHalfEven(2.5L), 2.0L);
  EXPECT_EQ(RoundHalfEven(3.5L), 4.0L);
  EXPECT_EQ(RoundHalfEven(-2.5L), -2.0L);
  // Only the low bits are kept: 200 - 256 = -56 and 70000 - 65536 = 4464.
  EXPECT_EQ(LowInt8(200), -56);
  EXPECT_EQ(LowInt16(70000), 4464);
  EXPECT_THROW(StoreF32(1e39L), FpError);
  EXPECT_NO_THROW(StoreF32(static_cast<long double>(FLT_MAX)));
  EXPECT_THROW(Div(1, 0), FpError);
  EXPECT_THROW(Div(0, 0), FpError);
  // Pending flags are cleared first; the volatile operands keep the division by zero from being
  // folded away at compile time.
  FpClear();
  volatile long double z = 0;
  volatile long double r = 1.0L / z;
  (void)r;
  EXPECT_THROW(FpCheck("test"), FpError);
  // The first check reports the flag and clears it, so the second passes.
  EXPECT_NO_THROW(FpCheck("test"));
}

namespace {

namespace fs = std::filesystem;

// A fresh folder for the files a test replaces; each test runs with unnamed
// temporaries and again with the named ones of file systems without them.
class ReplaceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "replace-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX of the buffer in place, which is why it gets
    // tmpl.data().
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    ForceNamedTemporaries(GetParam());
  }
  void TearDown() override {
    // Reset so tests outside this suite see the default temporaries again.
    ForceNamedTemporaries(false);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  void put(const std::string& name, const std::string& text) const { std::ofstream(at(name), std::ios::binary) << text; }
  std::set<std::string> listed(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    // A failed stat gives 0; the mask keeps the permission bits and the setuid, setgid and sticky
    // bits.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  fs::path dir;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, ReplaceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST_P(ReplaceTest, ReplacedFileKeepsItsPermissionBitsAndOwner) {
  put("r.31", "old");
  ASSERT_EQ(chmod(at("r.31").c_str(), 0640), 0);
  // Only the superuser can hand the file to another owner, so the owner half is checked only then.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(at("r.31").c_str(), 1234, 4321), 0);
  }
  WriteFileAtomically(at("r.31"), "new");
  EXPECT_EQ(ReadWholeFile(at("r.31")), "new");
  EXPECT_EQ(modeOf(at("r.31")), 0640u);
  struct stat st {};
  ASSERT_EQ(::stat(at("r.31").c_str(), &st), 0);
  if (root) {
    EXPECT_EQ(std::make_pair(st.st_uid, st.st_gid), std::make_pair(uid_t(1234), gid_t(4321)));
  }
}

// The link stays a link, and the file it names holds the new bytes.
TEST_P(ReplaceTest, SymbolicLinkIsWrittenThrough) {
  fs::create_directory(dir / "data");
  put("data/real.31", "old");
  // The relative target resolves from dir, where the link lives.
  fs::create_symlink("data/real.31", dir / "r.31");
  fs::create_symlink("r.31", dir / "again.31");  // a link to the link
  WriteFileAtomically(at("again.31"), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "r.31"));
  EXPECT_TRUE(fs::is_symlink(dir / "again.31"));
  EXPECT_EQ(fs::read_symlink(dir / "r.31"), "data/real.31");
  EXPECT_EQ(ReadWholeFile(at("data/real.31")), "new");
  // The links and the target are the only entries left: no temporary stays in either folder.
  EXPECT_EQ(listed(dir), (std::set<std::string>{"again.31", "data", "r.31"}));
  EXPECT_EQ(listed(dir / "data"), std::set<std::string>{"real.31"});
}

// A file the user made read-only is refused as the runtime's rewrite refuses
// it, even to the superuser, and stays as it was.
TEST_P(ReplaceTest, ReadOnlyFileIsRefusedAndKept) {
  put("r.31", "old");
  ASSERT_EQ(chmod(at("r.31").c_str(), 0444), 0);
  int code = 0;
  try {
    WriteFileAtomically(at("r.31"), "new");
  } catch (const IoError& e) {
    code = e.code();
    EXPECT_EQ(std::string(e.what()), "File access denied: " + at("r.31"));
  }
  EXPECT_EQ(code, kAccessDenied);
  EXPECT_EQ(ReadWholeFile(at("r.31")), "old");
  EXPECT_EQ(modeOf(at("r.31")), 0444u);
  EXPECT_EQ(listed(dir), std::set<std::string>{"r.31"});
}

// Two writers of one file with named temporaries: no write is lost to the
// other's sweep, and the file is always one writer's whole text. In memory
// where there is such a folder: the writes come closer together there.
TEST(ReplaceNamed, TwoWritersOfOneFileLoseNoWrite) {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "replace-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string path = tmpl + "/r.31";
  ForceNamedTemporaries(true);
  // The texts differ in length and letter, so a mix of the two writes would show in the final
  // check.
  const std::string texts[2] = {std::string(3000, 'a'), std::string(5000, 'b')};
  int failed[2] = {0, 0};
  std::string why[2];
  auto writer = [&](int w) {
    for (int i = 0; i < 5000; ++i) {
      try {
        WriteFileAtomically(path, texts[w]);
      } catch (const std::exception& e) {
        ++failed[w];
        why[w] = e.what();
      }
    }
  };
  std::thread one(writer, 0), two(writer, 1);
  one.join();
  two.join();
  ForceNamedTemporaries(false);
  EXPECT_EQ(failed[0] + failed[1], 0) << why[0] << why[1];
  const std::string end = ReadWholeFile(path);
  EXPECT_TRUE(end == texts[0] || end == texts[1]) << end.size();
  // Only r.31 may remain in the folder after all ten thousand writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmpl), {}), 1) << "no temporary left";
  fs::remove_all(tmpl);
}

}  // namespace
