// Every route of the electronic documents on the demo's own documents: the invoice FE 00001234 (id 62; the
// text-file route takes FE 00030001, id 64) and, per route, the demo's return, debit note and credit note of
// that route's prefix (DVE/NDE/NCE the provider library, DVS/NDS/NCS the text file, DVC/NDC/NCC the SFTP record
// file, DVT, DVA, DVK, DVP, DVD, DVF and their notes the web providers); the purchase kinds on the demo's unsent
// purchase invoice FC 000103, purchase return DC 000002, supplier debit note NDP 000003 and supplier credit note
// NCP 000001, whose provider rows (FC's and NDP's, which the return and the credit note follow) name the case's
// route. A case names the route and the kind;
// the fixture points the case's provider row at the local HTTPS peer (or at the scripted provider module), runs
// the sender as the document's print window does, and gives what went out as text: every HTTPS request (request
// line, header lines, body), the module's calls, or the files written. Example:
//   kv::test::DemoFe d;
//   d.preparar({"DATAICO", 33});
//   d.aceptar({"DATAICO", 33});
//   d.enviar({"DATAICO", 33});
//   EXPECT_EQ(d.codigo({"DATAICO", 33}), "cod-demo");
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "einvoice/envio.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace kv::test {

struct CasoFe {
  const char* ruta;  // "LIBRERIA", "SI", "CARVAJAL" or a web provider's key
  int tipo;          // 31, 33, 41, 42; 21, 24, 51, 52
};

// gtest's name of a case in its messages.
void PrintTo(const CasoFe& c, std::ostream* os);

// Every route of every kind, as the kinds have them: the sales kinds every route (CARVAJAL has no invoice), the
// purchase kinds the library and their web providers (DISPAPELES only the supplier notes').
std::vector<CasoFe> casos_fe();
// Only the web providers' (their requests go to the HTTPS peer).
std::vector<CasoFe> casos_web();
// "Dataico_Devolucion", "Factura1_CreditoProveedor": a test name.
std::string nombre_caso(const CasoFe& c);
// The code the accepted answers carry.
inline constexpr const char* kCodigoDemo = "cod-demo-1";

// The sender's state for building a document outside a submission: the document read as the sender reads it,
// the provider's user and the test mode as given.
kv::fe::Envio envio_documento(kv::Attachment& db, int tipo, long long id, const QString& usuario_fe = {},
                              bool depuracion = false);

class DemoFe {
 public:
  explicit DemoFe(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido);
  ~DemoFe();

  // The demo's document of the case, its dates fixed, its provider row pointed at the peer (or the module).
  void preparar(const CasoFe& c);
  // Queues the answers of an accepted submission, every step of the route's.
  void aceptar(const CasoFe& c);
  // Those answers of a web route, in the order of its requests, for a test to change one before queueing them.
  std::vector<ServidorHttpsPrueba::Respuesta> respuestas(const CasoFe& c) const;
  // The sender as the document's print window runs it; the messages and notices are kept.
  void enviar(const CasoFe& c, std::chrono::milliseconds limite = std::chrono::milliseconds(0));

  // What went out, as text: the HTTPS requests ("127.0.0.1:PUERTO" for the peer), the module's calls
  // ("INSTALACION" for the installation folder), the files of the pickup folder.
  QByteArray salida(const CasoFe& c) const;
  // The document's stored code (CUFE, CUDE; the text-file route's file name).
  QString codigo(const CasoFe& c);
  long long id(const CasoFe& c);
  QString prefijo(const CasoFe& c) const;

  void ejecutar(const QString& sql, const QVariantList& p = {});
  QVariant valor(const QString& sql, const QVariantList& p = {});
  void configurar(const char* modulo, const char* categoria, const char* propiedad, const QString& v);
  // The address of the case's provider row or setting, on this peer.
  QString direccion(const CasoFe& c) const;

  Entorno e;
  CarpetasAjustes ajustes;
  QTemporaryDir dir;
  ServidorHttpsPrueba peer;
  QStringList mensajes, avisos;

 private:
  void preparar_compra(const CasoFe& c);
};

}  // namespace kv::test
