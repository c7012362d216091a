/*
 * Turns a route and a document kind into database rows, settings and queued answers, runs the
 * sender, and gives back what went out as text. Lookup functions keyed by kind and route feed the
 * fixture's methods, so a new kind or route has to be added to each of them together. A test calls
 * preparar, aceptar and enviar in that order and then reads salida or codigo. Web routes talk to
 * the HTTPS peer, LIBRERIA goes through two text files named in environment variables, and SI and
 * CARVAJAL leave files in the pickup folder.
 */
#include "tests/einvoice/demo_fe.h"

#include <QDir>
#include <QFile>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/proveedores.h"
#include "tests/support/oro_fe.h"

namespace kv::test {

// The kind and id must be set before leer_envio, which reads the document by them. The user and
// the test mode are set after it, so the caller's values replace whatever the reading put there.
// The result keeps a pointer to db, which must outlive it.
kv::fe::Envio envio_documento(kv::Attachment& db, int tipo, long long id, const QString& usuario_fe, bool depuracion) {
  kv::fe::Envio x;
  x.db = &db;
  x.tipo = tipo;
  x.id = id;
  kv::fe::leer_envio(x);
  x.proveedor.token_fe = usuario_fe;
  x.modo_debug_fe = depuracion;
  return x;
}

namespace {

using Respuesta = kv::test::ServidorHttpsPrueba::Respuesta;

// Used whole for the sales kinds; rutas_web lists the purchase kinds' subsets itself.
const char* const kWeb[] = {"FACTURATECH", "DATAICO", "DIANKETROVA", "PLEMSI", "DISPAPELES", "FACTURA1"};

// The document of a kind as the tests find it: its table, key prefix and code column, and the demo's prefix of
// its notes (followed by the route's letter) or, for the purchase kinds, its own document's prefix and id.
struct Tabla {
  const char* tabla;
  const char* columna;
  const char* codigo;
  const char* prefijo;
  // Zero makes DemoFe::id look the document up by its prefix.
  long long id = 0;  // the purchase kinds' demo document
};

// The columna value is a stem to which the queries add a suffix: DEVT becomes DEVT_ID or
// DEVT_NUMERO. These names are pasted into SQL text, since a bound parameter cannot stand for a
// table or a column.
Tabla tabla(int tipo) {
  switch (tipo) {
    case 33:
      return {.tabla = "DEVOLUCIONES_VENTAS", .columna = "DEVT", .codigo = "DEVT_NRONCE", .prefijo = "DV"};
    case 41:
      return {.tabla = "NOTAS_DEBITO_CLIENTES", .columna = "NDCL", .codigo = "NDCL_NRONDE", .prefijo = "ND"};
    case 42:
      return {.tabla = "NOTAS_CREDITO_CLIENTES", .columna = "NCCL", .codigo = "NCCL_NRONCE", .prefijo = "NC"};
    case 21:
      return {.tabla = "FACTURAS_COMPRA", .columna = "FACO", .codigo = "FACO_NRONDE", .prefijo = "FC", .id = 3};
    case 24:
      return {.tabla = "DEVOLUCIONES_COMPRAS", .columna = "DVCO", .codigo = "DVCO_CUDS", .prefijo = "DC", .id = 2};
    case 51:
      return {.tabla = "NOTAS_DEBITO_PROVEEDOR", .columna = "NDPR", .codigo = "NDPR_NRONDE", .prefijo = "NDP", .id = 3};
    case 52:
      return {
          .tabla = "NOTAS_CREDITO_PROVEEDOR", .columna = "NCPR", .codigo = "NCPR_NRONCE", .prefijo = "NCP", .id = 1};
    // Serves kind 31, and would serve a kind missing from the list above as an invoice too.
    default:
      return {.tabla = "FACTURAS", .columna = "FACT", .codigo = "FACT_CUFE", .prefijo = "FE"};
  }
}

bool de_compra(int tipo) { return tipo == 21 || tipo == 24 || tipo == 51 || tipo == 52; }

// The letter of the demo's note prefixes per route: DVE, DVS, DVC, DVT...
char letra(const QString& ruta) {
  // The letter goes after the kind's prefix, so DV on DIANKETROVA gives DVK. F is FACTURA1's
  // letter and also what an unlisted route gets, so a new route needs its own line.
  if (ruta == "LIBRERIA") return 'E';
  if (ruta == "SI") return 'S';
  if (ruta == "CARVAJAL") return 'C';
  if (ruta == "FACTURATECH") return 'T';
  if (ruta == "DATAICO") return 'A';
  if (ruta == "DIANKETROVA") return 'K';
  if (ruta == "PLEMSI") return 'P';
  if (ruta == "DISPAPELES") return 'D';
  return 'F';
}

// The web routes of each kind, as the purchase documents' sender dispatches them.
std::vector<const char*> rutas_web(int tipo) {
  // DIANKETROVA has no purchase kinds, and DISPAPELES takes the supplier notes 51 and 52 but not
  // 21 or 24.
  if (tipo == 21 || tipo == 24) return {"FACTURATECH", "DATAICO", "PLEMSI", "FACTURA1"};
  if (tipo == 51 || tipo == 52) return {"FACTURATECH", "DATAICO", "PLEMSI", "DISPAPELES", "FACTURA1"};
  return std::vector<const char*>(std::begin(kWeb), std::end(kWeb));
}

const int kTipos[] = {31, 33, 41, 42, 21, 24, 51, 52};

QString capital(const QString& s) { return s.left(1).toUpper() + s.mid(1).toLower(); }

// FACTURATECH's answer: its members in one return element.
Respuesta soap_demo(const std::vector<std::pair<const char*, QByteArray>>& miembros) {
  // Each pair becomes one element, {"code", "200"} giving <code>200</code>. Values are not
  // escaped, so they must not hold XML's special characters.
  QByteArray valores;
  for (const auto& [clave, valor] : miembros) valores += "<" + QByteArray(clave) + ">" + valor + "</" + clave + ">";
  return {.estado = 200,
          .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}},
          .cuerpo =
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
              "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
              "<ns1:respuesta xmlns:ns1=\"urn:ws\"><return>" +
              valores + "</return></ns1:respuesta></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

// Trimming drops the blanks that pad a fixed-width column, so values compare as plain text.
QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

}  // namespace

// Gives 57 cases: 8 for the invoice, 9 for each of the three other sales kinds, 5 each for 21 and
// 24, and 6 each for 51 and 52.
std::vector<CasoFe> casos_fe() {
  std::vector<CasoFe> c;
  for (const int tipo : kTipos) {
    c.push_back({"LIBRERIA", tipo});
    if (!de_compra(tipo)) c.push_back({"SI", tipo});
    if (!de_compra(tipo) && tipo != 31) c.push_back({"CARVAJAL", tipo});
    for (const char* r : rutas_web(tipo)) c.push_back({r, tipo});
  }
  return c;
}

// gtest finds this by argument-dependent lookup, so it has to stay in CasoFe's namespace.
void PrintTo(const CasoFe& c, std::ostream* os) { *os << nombre_caso(c); }

// The 42 web cases: 6 for each of four sales kinds, 4 each for 21 and 24, and 5 each for 51 and
// 52.
std::vector<CasoFe> casos_web() {
  std::vector<CasoFe> c;
  for (const int tipo : kTipos)
    for (const char* r : rutas_web(tipo)) c.push_back({r, tipo});
  return c;
}

// gtest wants names of letters, digits and underscores, with no two alike; joining route and kind
// gives that. SI is spelled Texto, so {"SI", 41} becomes Texto_Debito. A kind not tested for here
// would end up as CreditoProveedor.
std::string nombre_caso(const CasoFe& c) {
  const QString ruta = QString(c.ruta) == "SI" ? QString("Texto") : capital(c.ruta);
  const char* clase = c.tipo == 31   ? "Factura"
                      : c.tipo == 33 ? "Devolucion"
                      : c.tipo == 41 ? "Debito"
                      : c.tipo == 42 ? "Credito"
                      : c.tipo == 21 ? "FacturaCompra"
                      : c.tipo == 24 ? "DevolucionCompra"
                      : c.tipo == 51 ? "DebitoProveedor"
                                     : "CreditoProveedor";
  return (ruta + "_" + clase).toStdString();
}

// Connecting comes first, as the steps below use e.dm.
DemoFe::DemoFe(InstalacionPrueba::Modo modo) : e(modo) {
  e.conectar("CAJERO");
  e.dm->modulo = "FACTURACION";
  instalar_ca(e.inst.directorio());
  // A short pause keeps the tests quick on routes that wait for a signed document.
  kv::fe::fijar_espera_firma({3, std::chrono::milliseconds(10)});
  // The company block, as the log-in takes it from the company's row.
  const auto cia = kv::filas(e.dm->ConGeneral,
                             "SELECT COM_NOMBRE, COMP_NIT, COMP_DIR, COMP_TELS FROM COMPANIA "
                             "WHERE COMP_COD = '001'");
  // Without a company row the session keeps the values it had. The indexes follow the order of the
  // SELECT's columns.
  if (!cia.empty()) {
    e.dm->principal().nombre_compania = texto(cia[0][0]);
    e.dm->principal().nit_compania = texto(cia[0][1]);
    e.dm->principal().direccion_compania = texto(cia[0][2]);
    e.dm->principal().telefonos_compania = texto(cia[0][3]);
  }
  // KV_MODULO_FE has to be a string literal given by the build: it is joined to its neighbours at
  // compile time.
  CarpetasAjustes::escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
  // Both paths lie in this fixture's own temporary folder: aceptar writes guion.txt and salida
  // reads llamadas.txt. The environment belongs to the whole process, so with two fixtures alive
  // the later one's paths would hold for both.
  qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
  qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
  // Clears a value an earlier test in the same process may have left.
  qunsetenv("KV_FE_ADJUNTO");
}

// The body runs before the members are destroyed, so the clients are closed while the peer still
// exists and the variables are gone before their folder is.
DemoFe::~DemoFe() {
  qunsetenv("KV_FE_LLAMADAS");
  qunsetenv("KV_FE_GUION");
  kv::fe::cerrar_clientes_fe();
}

void DemoFe::ejecutar(const QString& sql, const QVariantList& p) { kv::ejecutar(e.dm->Ketrova, sql, p); }

QVariant DemoFe::valor(const QString& sql, const QVariantList& p) { return kv::valor_unico(e.dm->Ketrova, sql, p); }

void DemoFe::configurar(const char* modulo, const char* categoria, const char* propiedad, const QString& v) {
  ejecutar(
      "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
      "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
      {modulo, categoria, propiedad, v});
  e.dm->cargue_configuracion();
}

QString DemoFe::prefijo(const CasoFe& c) const {
  // Invoices and purchase documents keep the plain prefix whatever the route. The customer notes
  // add the letter: {"DATAICO", 33} gives DVA.
  if (c.tipo == 31 || de_compra(c.tipo)) return tabla(c.tipo).prefijo;
  return QString(tabla(c.tipo).prefijo) + letra(c.ruta);
}

long long DemoFe::id(const CasoFe& c) {
  if (c.tipo == 31) return QString(c.ruta) == "SI" ? 64 : 62;
  const Tabla t = tabla(c.tipo);
  if (t.id) return t.id;
  // Ordering by id settles which document is used when a prefix has several: the lowest id. The
  // numbered %1 is filled in both places by the one arg call.
  return valor(QString("SELECT %1_ID FROM %2 WHERE PREF_PRE = ? ORDER BY %1_ID").arg(t.columna, t.tabla), {prefijo(c)})
      .toLongLong();
}

QString DemoFe::codigo(const CasoFe& c) {
  const Tabla t = tabla(c.tipo);
  return texto(valor(QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(t.codigo, t.tabla, t.columna), {id(c)}));
}

// An empty result means the route has no address on the peer, as for LIBRERIA, SI and CARVAJAL;
// preparar relies on that to stop early. For DIANKETROVA the path depends on the kind: the invoice
// gets the full one, the return the bare host, and the debit and credit notes the base.
QString DemoFe::direccion(const CasoFe& c) const {
  const QString r = c.ruta;
  if (r == "DATAICO") return peer.url("/direct/dataico_api/v2/");
  if (r == "PLEMSI") return peer.url("/api/");
  if (r == "DISPAPELES") return peer.url("/DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json");
  if (r == "FACTURATECH") return peer.url("/ws/");
  if (r == "FACTURA1") return peer.url("/");
  if (r == "DIANKETROVA") {
    if (c.tipo == 31) return peer.url("/api/ubl2.1/invoice");
    if (c.tipo == 33) return peer.url("");
    return peer.url("/api/ubl2.1/");
  }
  return {};
}

// The purchase documents: their dates and hours fixed, the provider rows of FC and NDP (the return's and the
// credit note's support documents) on the case's route and the peer, and the settings whose address the route
// posts to.
void DemoFe::preparar_compra(const CasoFe& c) {
  const QString r = c.ruta;
  // Dates and audit hours are pinned so that what goes out is the same on whatever day the tests
  // run.
  ejecutar(
      "UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-12-01', FACO_VENCE = DATE '2026-12-31' WHERE FACO_ID = 3");
  ejecutar("UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-12-02' WHERE FACO_ID = 2");
  ejecutar("UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-11-20' WHERE FACO_ID = 1");
  ejecutar("UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FECHA = DATE '2026-12-05' WHERE DVCO_ID = 2");
  ejecutar(
      "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_FECHA = DATE '2026-12-01', NDPR_VENCE = DATE '2026-12-31' WHERE "
      "NDPR_ID = 3");
  ejecutar("UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_FECHA = DATE '2026-12-03' WHERE NCPR_ID = 1");
  ejecutar(
      "UPDATE AUDITORIA SET AUDI_FECHA = DATE '2026-12-01', AUDI_HORA = TIME '10:11:12' WHERE TIDO_COD IN (21, 24, "
      "51, 52)");
  // Kinds 24 and 52 have no rows of their own in this filter; changing the rows of 21 and 51
  // serves them as well.
  const char* const filas = "TIDO_COD IN (21, 51) AND PREF_PRE IN ('FC', 'NDP')";
  if (r == "LIBRERIA") {
    // A NULL in AUTO_ARCHFE selects the provider library, while the web routes below store their
    // own key there. The address is a literal because direccion is empty for this route.
    ejecutar(QString("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL WHERE ") + filas);
    configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "https://127.0.0.1:9443/ds");
    return;
  }
  ejecutar(QString("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_URL = ? WHERE ") + filas, {r, direccion(c)});
  if (r == "FACTURATECH" || r == "DATAICO")
    configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", direccion(c));
  // DATAICO gets the sales setting too, on top of the support document's.
  if (r == "DATAICO") configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", direccion(c));
}

void DemoFe::preparar(const CasoFe& c) {
  const QString r = c.ruta;
  // Purchase kinds leave here, so the code below deals with 31, 33, 41 and 42.
  if (de_compra(c.tipo)) return preparar_compra(c);
  // The demo's dates that follow the day it was built.
  ejecutar(
      "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-12-16', FACT_VENCE = DATE '2026-12-16' + IIF(FACT_ID = 64, 30, "
      "0) WHERE FACT_ID IN (62, 64)");
  ejecutar("UPDATE AUDITORIA SET AUDI_FECHA = DATE '2026-12-17', AUDI_HORA = TIME '08:30:00'");
  // The folder salida reads from has to exist before the sender runs; mkpath also succeeds when it
  // is already there.
  if (r == "SI" || r == "CARVAJAL") QDir(e.inst.directorio()).mkpath("recogida_fe");
  // Both dates lie well before the fixed 2026 document dates.
  if (r == "PLEMSI") {
    configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", "2000/01/01");
    configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS",
               "2000/01/01");
  }
  // The invoice routes other than SI share a single provider row, which is rewritten for each
  // case. SI changes none.
  if (c.tipo == 31) {
    if (r == "LIBRERIA")
      ejecutar(
          "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENPSW = 'demo-clave' WHERE PREF_PRE = 'FE' AND "
          "AUTO_INICIAL = '1'");
    else if (r != "SI")
      ejecutar(
          "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENPSW = 'demo-token', AUTO_URL = ? WHERE PREF_PRE = "
          "'FE' AND AUTO_INICIAL = '1'",
          {r, direccion(c)});
    return;
  }
  // The credit notes of the demo's library range take the invoice's row: its own row gets an account.
  if (r == "LIBRERIA" && c.tipo == 42)
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'demo-empresa', AUTO_TOKENPSW = "
        "'demo-clave', AUTO_URL = 'https://127.0.0.1:9443/hka' WHERE PREF_PRE = 'NCE'");
  // LIBRERIA, SI and CARVAJAL stop here. For the web routes just the address changes, so the
  // demo's row for the prefix must already name the route.
  if (direccion(c).isEmpty()) return;
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = ?", {direccion(c), prefijo(c)});
  // The customer notes of these providers post to the configured service.
  if (c.tipo != 33 && (r == "DATAICO" || r == "FACTURATECH" || r == "DIANKETROVA"))
    configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", direccion(c));
}

// LIBRERIA's answer is a line in the script file, written over any earlier one. The other routes
// queue on the peer what respuestas gives, which for SI and CARVAJAL is nothing.
void DemoFe::aceptar(const CasoFe& c) {
  const QString r = c.ruta;
  const QByteArray k = kCodigoDemo;
  if (r == "LIBRERIA") {
    const Tabla t = tabla(c.tipo);
    const QString n =
        texto(valor(QString("SELECT %1_NUMERO FROM %2 WHERE %1_ID = ?").arg(t.columna, t.tabla), {id(c)}));
    // Going through a number drops the leading zeros: FE and 00001234 give FE1234.
    const QByteArray documento = (prefijo(c) + QString::number(n.toLongLong())).toUtf8();
    QFile f(dir.filePath("guion.txt"));
    if (f.open(QIODevice::WriteOnly))
      f.write("0|200|" + documento + "|" + k + "|2026-12-16 10:00:00|||||1|PDF" + documento + "\r\n");
    return;
  }
  for (const Respuesta& x : respuestas(c)) peer.responder(x);
}

// The peer's answers are queued in this order, so it must follow the route's requests one by one.
// The JSON is put together from raw strings with the code between them, giving for example
// {"cufe":"cod-demo-1"}.
std::vector<ServidorHttpsPrueba::Respuesta> DemoFe::respuestas(const CasoFe& c) const {
  const QString r = c.ruta;
  const QByteArray k = kCodigoDemo;
  if (de_compra(c.tipo)) {
    // Three steps: the submission returns a transaction number, the second answer reports success,
    // and the third carries the code in resourceData.
    if (r == "FACTURATECH")
      return {soap_demo({{"code", "200"}, {"transactionID", "T-DEMO"}}), soap_demo({{"code", "200"}}),
              soap_demo({{"resourceData", k}})};
    if (r == "DATAICO")
      return {json(201, c.tipo == 21 || c.tipo == 51 ? R"({"cufe":")" + k + R"(","uuid":"uuid-demo"})"
                                                     : R"({"cufe":")" + k + R"(","invoice_type_code":"NOTA"})")};
    if (r == "PLEMSI") return {json(200, R"({"success":true,"cude":")" + k + R"("})")};
    if (r == "DISPAPELES") return {json(200, R"({"estadoProceso":1,"cufe":")" + k + R"("})")};
    if (r == "FACTURA1")
      return {json(200, R"({"token":"tok-sesion-demo"})"), json(200, R"({"Valido":"true","cufe":")" + k + R"("})")};
    return {};
  }
  if (r == "DATAICO") return {json(201, R"({"cufe":")" + k + R"(","cude":")" + k + R"(","uuid":"uuid-demo"})")};
  if (r == "DIANKETROVA") {
    if (c.tipo == 31) return {json(201, R"({"cufe":")" + k + R"(","QRStr":"qr"})")};
    if (c.tipo == 33) return {json(200, R"({"IsValid":"true","StatusCode":"00","cude":")" + k + R"(","QRStr":"qr"})")};
    return {json(200, R"({"cude":")" + k + R"(","invoice_type_code":"92"})")};
  }
  // The QR member's name depends on the kind: QRStr for the debit note 41, QRCode for 33 and 42,
  // and none for the invoice.
  if (r == "PLEMSI") {
    if (c.tipo == 31) return {json(200, R"({"success":true,"cude":")" + k + R"("})")};
    return {
        json(200, R"({"success":true,"cude":")" + k + (c.tipo == 41 ? R"(","QRStr":"qr"})" : R"(","QRCode":"qr"})"))};
  }
  if (r == "DISPAPELES")
    return {json(200, R"({"estadoProceso":1,"cufe":")" + k +
                          R"(","consulta":"CUFE\nFecFac: 2026-12-16\nHorFac: 09:05:03-05:00\n"})")};
  // The same three steps as for purchases, but with other member names: transaccionID and status
  // here, transactionID and code there.
  if (r == "FACTURATECH")
    return {soap_demo({{"transaccionID", "T-DEMO"}}), soap_demo({{"status", "SIGNED_XML"}}),
            soap_demo({{"resourceData", k}})};
  // The first answer opens the session with a token; the second accepts the document.
  if (r == "FACTURA1")
    return {json(200, R"({"token":"tok-sesion-demo"})"),
            json(200, R"({"StatusCode":"00","Valido":"true","cufe":")" + k + R"("})")};
  return {};
}

// Unlike envio_documento, this fills in the installation folder, the user and the callbacks, and
// leaves reading the document to the sender. Nothing is returned: a test judges the outcome by
// codigo, salida, mensajes and avisos.
void DemoFe::enviar(const CasoFe& c, std::chrono::milliseconds limite) {
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.dir_instalacion = e.inst.directorio();
  x.usuario = "CAJERO";
  x.tipo = c.tipo;
  x.id = id(c);
  x.tiempo_limite_fe = limite;
  x.mensaje = [this](const QString& t) { mensajes << t; };
  x.aviso = [this](const QString& t) {
    // Empty notices are dropped, so avisos holds just those with text.
    if (!t.isEmpty()) avisos << t;
  };
  kv::fe::enviar(x);
}

QByteArray DemoFe::salida(const CasoFe& c) const {
  const QString r = c.ruta;
  QByteArray s;
  if (r == "LIBRERIA") {
    QFile f(dir.filePath("llamadas.txt"));
    if (f.open(QIODevice::ReadOnly)) s = f.readAll();
    const QString carpeta = e.inst.directorio();
    // The canonical path goes first because it can contain the plain one. With /private/tmp/x and
    // /tmp/x, replacing the plain one first would leave /privateINSTALACION. When both are equal,
    // the second replacement finds nothing.
    s.replace(QDir(carpeta).canonicalPath().toUtf8(), "INSTALACION");
    s.replace(carpeta.toUtf8(), "INSTALACION");
    return s;
  }
  if (r == "SI" || r == "CARVAJAL") {
    const QDir recogida(e.inst.ruta("recogida_fe"));
    // Sorting by name keeps the text the same from run to run, whatever order the file system
    // lists the files in.
    for (const QString& nombre : recogida.entryList(QDir::Files, QDir::Name)) {
      QFile f(recogida.filePath(nombre));
      if (!f.open(QIODevice::ReadOnly)) continue;
      s += "==> " + nombre.toUtf8() + "\n" + f.readAll() + "<==\n";
    }
    return s;
  }
  // Each request is framed by ==> and <==, with a blank line between headers and body as in HTTP.
  for (const ServidorHttpsPrueba::Peticion& p : peer.peticiones()) {
    s += "==> " + p.linea + "\n";
    for (const QByteArray& l : p.lineas) s += l + "\n";
    s += "\n" + p.cuerpo + "\n<==\n";
  }
  // The peer's port can change between runs, so a fixed word takes its place in the headers and
  // bodies alike, and the text can be compared with a stored one.
  s.replace("127.0.0.1:" + QByteArray::number(peer.puerto()), "127.0.0.1:PUERTO");
  return s;
}

}  // namespace kv::test
