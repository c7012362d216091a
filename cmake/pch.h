// Headers shared by nearly every translation unit; compiled once.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QtCore>
#include <QtGui>
#include <QtWidgets>
