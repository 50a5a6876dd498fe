#pragma once

// The whole public interface. Including only the headers that you use compiles faster.

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/strings/base64.h"
#include "qxutil/strings/character_width.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/encoder.h"
#include "qxutil/strings/hex.h"
#include "qxutil/strings/name_checks.h"
#include "qxutil/strings/number_conversions.h"
#include "qxutil/strings/pinyin.h"
#include "qxutil/strings/stream_validation.h"
#include "qxutil/strings/url_encoding.h"
#include "qxutil/strings/utf_conversions.h"
