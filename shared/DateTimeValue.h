// Date-time values as the settings store and the model keep them: days since 30 December 1899
// as the whole part, the time of day as the fraction, in local time.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace vexo {

double toDateTimeValue(const QDateTime& moment);
QDateTime fromDateTimeValue(double value);

// The 8-byte little-endian IEEE 754 form in which "VEXDATE" is stored.
QByteArray dateTimeValueBytes(double value);
std::optional<double> dateTimeValueFromBytes(const QByteArray& bytes);

} // namespace vexo
