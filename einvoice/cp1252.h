// Text in the Windows code page 1252, as outside agents of Windows read it: Latin-1 plus the typographic
// characters of 0x80-0x9F (the euro, quotes, dashes, Š, Œ, Ž, Ÿ...). A character the page cannot hold is
// reported, never dropped or replaced silently.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv::fe {

struct TextoCp1252 {
  QByteArray bytes;
  QString no_representables;  // each character that could not be written, once, in order of appearance
};

TextoCp1252 a_cp1252(const QString& texto);

}  // namespace kv::fe
