// Qt reads certificates but cannot make them; the openssl command line can.
#include "tests/updater/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace vexo::test {

namespace {

// Each command as one line of words without blanks inside a word.
const char* const kCommands[] = {
    "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem"
    " -days 2 -subj /CN=Vexo-Test-Authority -addext basicConstraints=critical,CA:TRUE"
    " -addext keyUsage=critical,keyCertSign",
    "req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key"
    " -out server.csr -subj /CN=127.0.0.1",
    "x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
    " -extfile server.ext",
    "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout stranger.key"
    " -out stranger.pem -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1",
};

// Runs the openssl commands in a folder and loads the PEM files they leave into Qt objects.
// makeTestCertificates writes server.ext first, because the signing command reads it; the order of
// kCommands matters too, since signing needs the authority and the request made before it. A
// failing command puts openssl's own output into why. Objects that come out null count as failure
// as well, so true means that all five fields of out are filled.
bool run(const QString& openssl, const QString& folder, const char* command, QString& why)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // openssl reports its errors on the error channel; merged, they are part of what readAll
    // returns for why.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // No shell is involved: the line is cut at each blank and quotes would be passed on as they
    // stand.
    process.start(openssl, QString::fromLatin1(command).split(u' '));
    // waitForFinished is also false when the program did not start or needs more than 30 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        why = QStringLiteral("openssl %1: %2").arg(QString::fromLatin1(command), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// A file that cannot be opened gives empty bytes and from them a null certificate or key, which
// the check at the end of makeTestCertificates reports.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSslCertificate certificate(const QString& path)
{
    return QSslCertificate(contents(path), QSsl::Pem);
}

QSslKey key(const QString& path)
{
    // The algorithm has to fit the kind of key that kCommands makes, an elliptic curve one; with
    // another the key would stay null.
    return QSslKey(contents(path), QSsl::Ec, QSsl::Pem);
}

} // namespace

bool makeTestCertificates(const QString& folder, TestCertificates& out, QString& why)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        why = QStringLiteral("the openssl command is not installed");
        return false;
    }
    const QDir dir(folder);
    QFile extensions(dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                            "extendedKeyUsage=serverAuth\n") < 0) {
        why = QStringLiteral("cannot write %1").arg(extensions.fileName());
        return false;
    }
    // Closing puts the buffered text on disk before openssl reads it.
    extensions.close();

    for (const char* command : kCommands) {
        if (!run(openssl, folder, command, why))
            return false;
    }

    out.authority = certificate(dir.filePath(QStringLiteral("ca.pem")));
    out.server = certificate(dir.filePath(QStringLiteral("server.pem")));
    out.serverKey = key(dir.filePath(QStringLiteral("server.key")));
    out.stranger = certificate(dir.filePath(QStringLiteral("stranger.pem")));
    out.strangerKey = key(dir.filePath(QStringLiteral("stranger.key")));
    if (out.authority.isNull() || out.server.isNull() || out.serverKey.isNull() || out.stranger.isNull()
        || out.strangerKey.isNull()) {
        why = QStringLiteral("Qt cannot read the certificates openssl made");
        return false;
    }
    return true;
}

} // namespace vexo::test
