// Part of the native shim: see windows.h.
#pragma once

#include <windows.h>
