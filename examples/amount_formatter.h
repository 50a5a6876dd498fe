#pragma once

// The interface between the client and its plug-in.

#include <qxutil/app/plugin_center.h>

#include <string>

/// The library passes plug-in objects on without looking at them, so their base class is ours.
class x3::IObject {
 public:
  virtual ~IObject() = default;
};

class AmountFormatter : public x3::IObject {
 public:
  static constexpr char kClassId[] = "example.AmountFormatter";
  static constexpr long kInterfaceId = 1;

  virtual std::string Format(double amount) const = 0;
};
