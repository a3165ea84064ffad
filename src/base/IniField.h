#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>

#include "base/IniFile.h"

/// Where a settings key keeps its value in a settings struct S: a function handing out the
/// field. One accessor serves loading and saving, so a key cannot be read into one field and
/// written from another. The field's type decides the form in the file:
///   int       decimal (a "0x" hexadecimal text is read too)
///   bool      1 or 0 (any other integer reads as true)
///   double    decimal with the regional decimal separator
///   QString   the raw text
///   uint32_t  the signed integer of the same 32 bits (how colours are stored)
/// A missing or unreadable value leaves the field as it was, so loading over defaults keeps
/// the default.
template <class S>
using IniField = std::variant<int& (*)(S&), bool& (*)(S&), double& (*)(S&), QString& (*)(S&), uint32_t& (*)(S&)>;

namespace ini_field_detail {
template <class M>
struct MemberOf;
template <class S, class T>
struct MemberOf<T S::*> {
  using Struct = S;
  using Value = T;
};
}  // namespace ini_field_detail

/// The accessor of a plain member: iniMember<&Settings::top>().
template <auto member>
constexpr auto iniMember() {
  using M = ini_field_detail::MemberOf<decltype(member)>;
  return +[](typename M::Struct& s) -> typename M::Value& { return s.*member; };
}

/// The accessor of one element of an array member: iniElement<&Settings::power, 0>().
template <auto array, int index>
constexpr auto iniElement() {
  using M = ini_field_detail::MemberOf<decltype(array)>;
  return +[](typename M::Struct& s) -> std::remove_extent_t<typename M::Value>& { return (s.*array)[index]; };
}

/// Reads the key into its field of s.
template <class S>
void readIniField(const IniFile& ini, const QString& section, const QString& key, const IniField<S>& field, S& s) {
  std::visit(
      [&](auto access) {
        auto& value = access(s);
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>)
          value = ini.readInteger(section, key, value);
        else if constexpr (std::is_same_v<T, bool>)
          value = ini.readBool(section, key, value);
        else if constexpr (std::is_same_v<T, double>)
          value = ini.readReal(section, key, value);
        else if constexpr (std::is_same_v<T, QString>)
          value = ini.value(section, key, value);
        else {
          static_assert(std::is_same_v<T, uint32_t>);
          value = static_cast<uint32_t>(ini.readInteger(section, key, static_cast<int>(value)));
        }
      },
      field);
}

namespace ini_field_detail {
/// True when the key's text already reads as value: reading it with two different defaults
/// gives value both times only when the text itself parses to value.
inline bool readsAs(const IniFile& ini, const QString& section, const QString& key, int value) {
  const int other = value == std::numeric_limits<int>::max() ? value - 1 : value + 1;
  return ini.readInteger(section, key, value) == value && ini.readInteger(section, key, other) == value;
}
inline bool readsAs(const IniFile& ini, const QString& section, const QString& key, double value) {
  return ini.readReal(section, key, std::numeric_limits<double>::quiet_NaN()) == value;
}
}  // namespace ini_field_detail

/// Writes the key from its field of s. A key whose text already reads as the field's value
/// keeps its text ("0x10" stays for 16, "2,50" for 2.5), so a save changes no line whose
/// setting did not change.
template <class S>
void writeIniField(IniFile& ini, const QString& section, const QString& key, const IniField<S>& field, const S& s) {
  using ini_field_detail::readsAs;
  std::visit(
      [&](auto access) {
        // The accessor hands out a writable field for loading; saving only reads it.
        const auto& value = access(const_cast<S&>(s));
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) {
          if (!readsAs(ini, section, key, value)) ini.writeInteger(section, key, value);
        } else if constexpr (std::is_same_v<T, bool>) {
          if (!readsAs(ini, section, key, value ? 1 : 0) && !(value && ini.readBool(section, key, false)))
            ini.writeBool(section, key, value);
        } else if constexpr (std::is_same_v<T, double>) {
          if (!readsAs(ini, section, key, value)) ini.writeReal(section, key, value);
        } else if constexpr (std::is_same_v<T, QString>) {
          ini.setValue(section, key, value);
        } else {
          static_assert(std::is_same_v<T, uint32_t>);
          if (!readsAs(ini, section, key, static_cast<int>(value)))
            ini.writeInteger(section, key, static_cast<int>(value));
        }
      },
      field);
}
