#pragma once
// TLS for the tests' loopback servers: the server side's certificate and key,
// and the test authority a client must trust to reach them.
#include <QSslConfiguration>
#include <QString>

namespace morwek::test {

// The folder of the test certificates (ca.pem, server.pem, server.key).
QString TestCertsDir();
// The test authority's certificate file, for a client's CA setting.
QString TestCaFile();
// A server configuration presenting the 127.0.0.1 certificate.
QSslConfiguration LoopbackServerTls();

}  // namespace morwek::test
