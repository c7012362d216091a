// The program's name, the caption of its plain notices and questions. Window titles are the windows' own: the
// window system is not told to append the name to them (a small dialog's own title would be lost behind it).
#pragma once

#include <QString>

namespace kv {

QString nombre_programa();

}  // namespace kv
