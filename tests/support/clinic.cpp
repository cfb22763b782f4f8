#include "support/clinic.hpp"

namespace quillet::test {

ClinicFixture& ClinicFixture::Settings(std::string_view workPath, std::string_view editor) {
  return File("kvz.ini", "wpath=" + std::string(workPath) + "\r\neditor=" + std::string(editor) + "\r\n");
}

ClinicFixture& ClinicFixture::Claim(std::string_view utf8, std::string_view name) {
  return File("work/" + std::string(name), utf8);
}

ClinicFixture& ClinicFixture::File(std::string_view relative, std::string_view utf8) {
  WriteSjis(*this / relative, utf8);
  return *this;
}

ClinicFixture& ClinicFixture::Copy(const std::filesystem::path& from, std::string_view relative) {
  const std::filesystem::path to = *this / relative;
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);  // throws when missing
  return *this;
}

}  // namespace quillet::test
