// Certificates for TLS on loopback, made for each run by the openssl command: an authority, a
// server certificate for 127.0.0.1 that it signed, and a self-signed stranger for the same address.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace vexo::test {

struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server; // signed by the authority
    QSslKey serverKey;
    QSslCertificate stranger; // signed by itself
    QSslKey strangerKey;
};

// Writes its files into folder. Returns false with the reason when openssl is missing or fails.
bool makeTestCertificates(const QString& folder, TestCertificates& out, QString& why);

} // namespace vexo::test
