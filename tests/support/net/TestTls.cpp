#include "TestTls.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace morwek::test {

QString TestCertsDir() { return QStringLiteral(MORWEK_TEST_CERTS); }

QString TestCaFile() { return TestCertsDir() + QStringLiteral("/ca.pem"); }

QSslConfiguration LoopbackServerTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  QFile cert(TestCertsDir() + QStringLiteral("/server.pem"));
  QFile key(TestCertsDir() + QStringLiteral("/server.key"));
  if (cert.open(QIODevice::ReadOnly)) tls.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
  if (key.open(QIODevice::ReadOnly)) tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  return tls;
}

}  // namespace morwek::test
