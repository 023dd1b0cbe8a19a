// The version resource of varok.dll, read the way Windows tools read it: the numbers of the
// installed header varok/version.h.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "varok/version.h"

namespace {

// Asks for the size first, since the buffer must hold the whole resource. A size of 0 and a failed
// read both end in an empty vector, so the caller has one check to make.
std::vector<char> ReadVersionInfo(const char* file) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(file, &ignored);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoA(file, 0, size, info.data())) info.clear();
  return info;
}

std::string StringValue(std::vector<char>& info, const char* name) {
  std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  char* text = nullptr;
  UINT length = 0;
  // On success text points into info's own buffer, so the value is copied into a string before
  // returning. A name missing from this one string table gives an empty string.
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
    return "";
  return std::string(text);
}

TEST(VersionResource, NamesTheLibraryAndItsVersion) {
  std::vector<char> info = ReadVersionInfo(VAROK_LIBRARY_NAME);
  ASSERT_FALSE(info.empty()) << VAROK_LIBRARY_NAME " carries no version resource";

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The major number sits in the high 16 bits and the minor in the low: 1.2 would be 0x00010002.
  // The LS word holds the patch likewise, with its low half required to be 0.
  EXPECT_EQ(fixed->dwFileVersionMS, (DWORD{VAROK_VERSION_MAJOR} << 16) | VAROK_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD{VAROK_VERSION_PATCH} << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  EXPECT_EQ(StringValue(info, "FileVersion"), VAROK_VERSION);
  EXPECT_EQ(StringValue(info, "ProductVersion"), VAROK_VERSION);
  EXPECT_EQ(StringValue(info, "ProductName"), "varok");
  EXPECT_EQ(StringValue(info, "OriginalFilename"), "varok.dll");
}

}  // namespace
