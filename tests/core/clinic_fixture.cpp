#include "clinic_fixture.hpp"

#include <filesystem>

namespace quillet::test {

void ClinicTest::WriteMasters() {
  std::filesystem::create_directories(dir_ / "work");
  WriteSjis(dir_ / "kvz.ini", "wpath=work/\r\neditor=ed\r\n");
  WriteSjis(dir_ / "work" / "yak.csv",
            "初診料,x288,111000110,0,0\r\n"
            "アムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n"
            "ロキソプロフェン錠,x10,620098801,16,2\r\n"
            "ムコスタ錠,x10,620000001,16,0\r\n"
            "同名錠,x10,620000002,16,0\r\n"
            "同名錠,x10,620000003,16,0\r\n"
            "ガーゼ,x10,700000001,7,0\r\n"
            "末尾の行,x1,620000099,16,0\r\n");
  // 610463147 indicated for 8833421; 620098801 indicated for 7243003 and
  // contraindicated with 5319009 (slot 10); 620000001 indicated for 5319009 in
  // slot 2 and contraindicated with 8833421 (slot 10).
  WriteSjis(dir_ / "work" / "drdi.csv",
            "610463147,アムロジピン錠５ｍｇ,8833421\r\n"
            "620098801,ロキソプロフェン錠,7243003,,,,,,,,,,5319009\r\n"
            "620000001,ムコスタ錠,1111111,2222222,5319009,,,,,,,,8833421\r\n"
            "620000002,同名錠,7243003\r\n"
            "620000003,同名錠,5319009,,,,,,,,,,8833421,7243003\r\n");
  WriteSjis(dir_ / "work" / "diag.ref",
            "%disease names\r\n"
            "本態性高血圧症                   8833421\r\n"
            "腰痛症                           7243003\r\n"
            "胃潰瘍                           5319009\r\n"
            "急性                             2056\r\n"
            "左                               2001\r\n");
  WriteSjis(dir_ / "work" / "comment.yak",
            "%comments\r\n"
            "検査実施日　日,850100001\r\n"
            "前回実施日 月 日,850100002\r\n"
            "特記事項,850100003\r\n");
}

Form1Model& ClinicTest::Start(const std::string& argument) {
  ui_ = RecordingUi{};
  model_ = std::make_unique<Form1Model>(ui_, ui_);
  model_->CurrentFolder = dir_.path();
  model_->FormCreate(ToSjis(argument));
  return *model_;
}

std::vector<std::string> ClinicTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& m : ui_.Messages) out.push_back(U(m));
  return out;
}

}  // namespace quillet::test
