#pragma once
// Fonts of the windows: the clinic's font first, then Japanese fonts found on
// other systems, so that no text falls back to a font without kana and kanji.
#include <QFont>
#include <QString>

namespace quillet::gui {

inline QFont JapaneseFont(const QString& family, int pixelSize) {
  QFont font;
  font.setFamilies({family, QString::fromUtf8("Meiryo UI"), QString::fromUtf8("Meiryo"),
                    QString::fromUtf8("ＭＳ Ｐゴシック"), QString::fromUtf8("IPAGothic"), QString::fromUtf8("IPAPGothic"),
                    QString::fromUtf8("Noto Sans CJK JP"), QString::fromUtf8("VL Gothic"),
                    QString::fromUtf8("TakaoGothic")});
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace quillet::gui
