/*
 * Converts moments to day counts in a double and back, and those doubles to and from eight stored
 * bytes.
 */
#include "DateTimeValue.h"

#include <QtEndian>

#include <cstring>

namespace vexo {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;
} // namespace

double toDateTimeValue(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    return double(kEpoch.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / kMsecsPerDay;
}

QDateTime fromDateTimeValue(double value)
{
    // 1.25 splits into day 1, 31 December 1899, and 0.25 * 86400000 = 21600000 ms, 06:00. Adding
    // 0.5 rounds to the nearest millisecond, since the fraction may be inexact in binary.
    const qint64 days = qint64(value);
    const double fraction = value - double(days);
    const int msecs = int(fraction * kMsecsPerDay + 0.5);
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(msecs % 86400000));
}

QByteArray dateTimeValueBytes(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

std::optional<double> dateTimeValueFromBytes(const QByteArray& bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    // Any eight bytes are accepted, so the result may be NaN or infinite.
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace vexo
