// The XML routes of the purchase documents (the purchase invoice FC 000103, the return DC 000001, the supplier
// debit note NDP 000001 and the credit note NCP 000001 of the demo) against a local HTTPS peer. FACTURATECH: each
// kind's DOCUMENTO_SOPORTE against golden copies byte for byte (and well-formed for xmllint), the three calls on
// the wire (request lines, operations, namespaces, the Base64 the peer decodes), the recovery of a document signed
// before, and what every answer stores, says, logs and leaves on disk. FACTURA1: each kind's `Factura` against
// golden copies, the log-in and the send, and what every answer stores, says and leaves on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/servidor_https.h"

using Servidor = kv::test::ServidorHttpsPrueba;

namespace {

// Pipes the document into xmllint through its standard input, which is what the "-" argument asks
// for. An empty result means exit code 0; otherwise the parser's own complaint comes back, so a
// check against "" prints the reason and not just a failed flag.
QString xmllint_soporte(const QByteArray& xml) {
  QProcess p;
  p.start("xmllint", {"--noout", "-"});
  p.write(xml);
  // Closing the channel gives xmllint its end of input. Without it the process would go on waiting
  // for more text until the 10 second wait ran out.
  p.closeWriteChannel();
  p.waitForFinished(10000);
  return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// A SOAP answer of the support-document service with its string elements.
Servidor::Respuesta soap_ds(int estado, std::vector<std::pair<const char*, const char*>> valores) {
  // Names and values are pasted in as they are, with no escaping. A case that needs a reserved or
  // encoded character has to write the entity itself, as "N&#250;mero repetido" does, and the
  // client is then expected to decode it.
  QByteArray b =
      R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
      R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
      R"(<SOAP-ENV:Body><ns1:Respuesta><return>)";
  for (const auto& [n, v] : valores) b += QByteArray("<") + n + " xsi:type=\"xsd:string\">" + v + "</" + n + ">";
  b += "</return></ns1:Respuesta></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {.estado = estado, .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}}, .cuerpo = b};
}

// A kind of the demo: its type, id, table, code column, file and log.
struct Doc {
  // The document type, used both as TIDO_COD in the audit rows and as the type of the send. The
  // invoice and the return (21, 24) are below 50 and write under Compras, the two notes (51, 52)
  // under Cxpagar; a check further down relies on that split.
  int tipo;
  long long id;
  const char* tabla;
  // The column where the provider's code ends up. It differs between the tables, so the queries
  // that read it back are put together from this field, `tabla` and `llave`.
  const char* codigo;
  const char* llave;
  // Relative to the installation folder. The number in the file name has lost its zeros, so
  // FC000103 gives FC103.XML. The folder is in lower case as the FACTURATECH route writes it; the
  // FACTURA1 cases change its first letter before looking.
  const char* archivo;
  const char* log;
};
// The row's key is 3 while the invoice's number is 103; the queries go by the key, the file name
// and the log by the number.
constexpr Doc kFactura{.tipo = 21,
                       .id = 3,
                       .tabla = "FACTURAS_COMPRA",
                       .codigo = "FACO_NRONDE",
                       .llave = "FACO_ID",
                       .archivo = "compras/FC103.XML",
                       .log = "Compras/LOGREST.TXT"};
constexpr Doc kDevolucion{.tipo = 24,
                          .id = 1,
                          .tabla = "DEVOLUCIONES_COMPRAS",
                          .codigo = "DVCO_CUDS",
                          .llave = "DVCO_ID",
                          .archivo = "compras/DC1.XML",
                          .log = "Compras/LOGREST.TXT"};
constexpr Doc kDebito{.tipo = 51,
                      .id = 1,
                      .tabla = "NOTAS_DEBITO_PROVEEDOR",
                      .codigo = "NDPR_NRONDE",
                      .llave = "NDPR_ID",
                      .archivo = "cxpagar/NDP1.XML",
                      .log = "Cxpagar/LOGREST.TXT"};
constexpr Doc kCredito{.tipo = 52,
                       .id = 1,
                       .tabla = "NOTAS_CREDITO_PROVEEDOR",
                       .codigo = "NCPR_NRONCE",
                       .llave = "NCPR_ID",
                       .archivo = "cxpagar/NCP1.XML",
                       .log = "Cxpagar/LOGREST.TXT"};

class SoporteFacturatech : public ::testing::Test {
 protected:
  // The mode defaults to the embedded database. The two-desk fixture is the one that passes the
  // server mode, because it opens a second connection to the same company.
  explicit SoporteFacturatech(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido)
      : e(modo) {}
  void SetUp() override {
    // Has to be the first step: the statements that follow run on the connection this opens.
    e.conectar("CAJERO");
    // Makes the installation accept the certificate of `peer`. Without it the HTTPS calls to the
    // local server would be refused before a request was sent, as happens with the foreign
    // certificate in SinDireccionYCertificadoAjeno.
    kv::test::instalar_ca(e.inst.directorio());
    configurar("FACTURACION", "FACTURAS", "HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "NO");
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("GENERAL", "GENERAL", "TIPO DE REGIMEN IVA/INC DE LA COMPANIA", "01");
    configurar("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA", "8");
    configurar("GENERAL", "GENERAL", "RESPONSABILIDADES RUT DE LA COMPANIA", "O-13");
    fdm->principal().nit_compania = "900123456";
    // The accented letters and the ampersand are there on purpose: the company's name travels into
    // documents compared byte for byte, so a change in encoding or escaping shows up as a
    // difference.
    fdm->principal().nombre_compania = "FERRETERÍA EL TORNILLO & CÍA";
    // Fixed dates and the hours of storing; the documents without their codes.
    ejecutar(
        "UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-03-05', FACO_VENCE = DATE '2026-04-04', "
        "FACO_NRONDE = NULL, FACO_OBS = 'Cadena de frío & tapas <nuevas>' WHERE FACO_ID = 3");
    // Invoice 1 is FC000101, the one the demo's return refers to. It gets a known code of its own
    // so that what the return's document says about it does not depend on the demo.
    ejecutar("UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-03-01', FACO_NRONDE = 'cuds-fc101' WHERE FACO_ID = 1");
    ejecutar("UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FECHA = DATE '2026-03-10', DVCO_CUDS = NULL WHERE DVCO_ID = 1");
    // Covers both note 1 and note 3, the one in dollars, so that both start without a code and
    // with the same dates.
    ejecutar(
        "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_FECHA = DATE '2026-03-11', NDPR_VENCE = DATE '2026-04-10', "
        "NDPR_NRONDE = NULL WHERE NDPR_ID IN (1, 3)");
    ejecutar("UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_FECHA = DATE '2026-03-12', NCPR_NRONCE = NULL WHERE NCPR_ID = 1");
    // The documents carry their hour of storing, so it is fixed at 08:15:30 for the golden copies
    // to stay comparable. MATCHING makes the statement overwrite an audit row the demo may already
    // have. Debit note 3 is not in this list; its cases add their row with kRegistroDebitoDolares.
    for (const Doc* d : {&kFactura, &kDevolucion, &kDebito, &kCredito})
      ejecutar(
          "UPDATE OR INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_FECHA, AUDI_HORA, AUDI_USUARIO) "
          "VALUES (?, ?, 'I', DATE '2026-03-05', TIME '08:15:30', 'ADMIN') MATCHING (TIDO_COD, AUDI_IDDOC, AUDI_OPER)",
          {d->tipo, d->id});
    proveedor("FACTURATECH");
    // FACTURATECH takes its address from this setting, while FACTURA1 takes it from AUTO_URL in
    // the provider's row. That is why this fixture sets one here and the FACTURA1 tests pass
    // theirs to proveedor().
    configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", peer.url("/ws/"));
  }
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  // Trims what it reads, so blanks around a stored value cannot be seen through it. The test that
  // checks a code is stored exactly as it came reads the column without this helper.
  QString valor(const QString& sql, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, sql, p)).trimmed();
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& v) {
    // Inserts the setting or overwrites the one with the same module, category and property. The
    // reload after it makes the session that is already open work with the new value.
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, v});
    e.dm->cargue_configuracion();
  }
  // The rows of the invoice (21) and the debit note (51) serve their notes too.
  void proveedor(const char* clave, const QString& url = {}) {
    // Changes both rows in one statement because the return goes by the invoice's row and the
    // credit note by the debit note's. The address may be left out for FACTURATECH, which reads
    // its own from the configuration.
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = 'usuario-ds', AUTO_TOKENPSW = ?, "
        "AUTO_URL = ? WHERE TIDO_COD IN (21, 51)",
        {clave, QString(kClave), url});
  }
  // Gives a fresh send for one document, tied to this fixture's connection and message lists. The
  // callbacks capture `this`, so the result must not outlive the test.
  kv::fe::Envio envio(const Doc& d) {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = d.tipo;
    x.id = d.id;
    // Limits how long a call waits for the peer, so a server that does not answer cannot hold the
    // test. The tables of answers lower it to 500 ms because they include a silent peer.
    x.tiempo_limite_fe = std::chrono::milliseconds(3000);
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    return x;
  }
  // Builds the document without sending it, so a test can compare it with a golden copy or with
  // what the peer received. If the caller passes `error` it gets the text and judges it; if not, a
  // non-empty error fails the test here. `factura1` picks the builder directly, whatever provider
  // the row names.
  QByteArray documento(const Doc& d, QString* error = nullptr, bool factura1 = false) {
    kv::fe::Envio x = envio(d);
    // Has to come before the document is read, since x.clase is dereferenced on the next line.
    kv::fe::leer_envio(x);
    x.documento = kv::fe::leer_documento(e.dm->Ketrova, *x.clase, d.id);
    QString err;
    const QByteArray b = factura1 ? kv::fe::documento_factura1(x, err) : kv::fe::documento_facturatech(x, err);
    if (error)
      *error = err;
    else
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    return b;
  }
  // Table and column names cannot be bound as SQL parameters, so they are set into the text from
  // the constant Doc fields; the id is bound. The result is trimmed, and an empty one means that
  // no code was stored.
  QString codigo(const Doc& d) {
    return valor(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.codigo, d.tabla, d.llave), {d.id});
  }
  QString ruta(const QString& relativa) const { return kv::net::ruta_en_instalacion(e.inst.directorio(), relativa); }
  bool existe(const QString& relativa) const { return QFile::exists(ruta(relativa)); }
  // A file that cannot be opened reads as empty text. Where it matters that a file is there or
  // not, the tests ask existe() as well.
  QString leer(const QString& relativa) const {
    QFile f(ruta(relativa));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Holds an ampersand, an angle bracket and quotes, the characters that must be escaped in XML or
  // JSON. Read back from the request it has to come out equal, and its beginning must not turn up
  // in the logs.
  static constexpr const char* kClave = R"(cl&ve<"ds">)";
  kv::test::Entorno e;
  // Hands out the queued answers in the order they were added, one for each request, and records
  // the requests. Both build up over a whole test, so a loop over several documents has to
  // remember where its own requests begin.
  Servidor peer;
  // Kept apart because the send reports through two callbacks: `mensajes` takes what is shown as a
  // message, `avisos` the notice of a document that was not sent for lack of an address.
  QStringList mensajes, avisos;
};

void comparar_oro_soporte(const QString& nombre, const QByteArray& obtenido,
                          const QByteArray& raiz = "<DOCUMENTO_SOPORTE>") {
  // Golden copies are read from the source tree and not from the build folder, so regenerating
  // them changes the files under version control.
  const QString ruta = QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/") + nombre;
  // Setting this variable, even to an empty value, overwrites the golden copy with what was just
  // produced. The comparison below then reads that same file and passes, so a regenerated copy
  // proves nothing until its differences have been read. The inner block closes the file before it
  // is opened again.
  if (qEnvironmentVariableIsSet("KV_ORO_NUEVO")) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(obtenido);
  }
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
  EXPECT_EQ(obtenido, f.readAll()) << nombre.toStdString() << "\n" << obtenido.constData();
  EXPECT_EQ(xmllint_soporte(obtenido), "") << nombre.toStdString();
  // Equal counts mean that no line feed stands without its carriage return, so the whole document
  // uses Windows line ends.
  EXPECT_EQ(obtenido.count("\r\n"), obtenido.count("\n")) << nombre.toStdString();
  // The document must begin with its root element at byte 0: no XML declaration, byte order mark
  // or blank may come before it.
  EXPECT_TRUE(obtenido.startsWith(raiz)) << nombre.toStdString();
}

// Debit note 3 of the demo, in dollars at 4000; the cases that write it give it its registration mark first.
constexpr Doc kDebitoDolares{.tipo = 51,
                             .id = 3,
                             .tabla = "NOTAS_DEBITO_PROVEEDOR",
                             .codigo = "NDPR_NRONDE",
                             .llave = "NDPR_ID",
                             .archivo = "cxpagar/NDP3.XML",
                             .log = "Cxpagar/LOGREST.TXT"};
// The ampersand in the supplier's name forces the escaping that a plain name would not exercise.
constexpr const char* kProveedorAyB = "UPDATE TERCEROS SET TERC_NOM = 'A & B' WHERE TERC_NIT = '805017300'";
// The audit row for debit note 3, which the fixture does not prepare. It has the same form as the
// ones written in SetUp, at 09:00:00.
constexpr const char* kRegistroDebitoDolares =
    "UPDATE OR INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_FECHA, AUDI_HORA, AUDI_USUARIO) "
    "VALUES (51, 3, 'I', DATE '2026-03-05', TIME '09:00:00', 'ADMIN') MATCHING (TIDO_COD, AUDI_IDDOC, AUDI_OPER)";

// A change of the demo and the document it gives: its golden copy, or a text it holds (or lacks).
struct CasoOro {
  const char* nombre;
  // Order matters where one statement needs the row or value left by an earlier one. They run on
  // top of the data that SetUp has already fixed.
  std::vector<const char*> cambios;  // run on the demo, in order, before the document is written
  Doc doc;
  // May be given together with `texto`, in which case both are checked. A case with neither would
  // prove no more than that the document can be built.
  const char* oro = nullptr;  // the golden copy's file in tests/einvoice/oro/
  const char* texto = nullptr;
  bool contiene = true;  // the document holds `texto` (false: it lacks it)
  // The -1 means that occurrences are not counted. From 0 up it replaces the `contiene` check, so
  // a case that sets both is judged by the count alone.
  int veces = -1;        // how many times it holds `texto`, when that is what counts
};

// The document a case gives, against its golden copy and its text.
void revise_caso_oro(const CasoOro& c, const QByteArray& d, const QByteArray& raiz) {
  if (c.oro) comparar_oro_soporte(c.oro, d, raiz);
  if (!c.texto) return;
  // A count is stricter than a search: with `veces` at 1, a second tax block fails the case
  // although the text is still there.
  if (c.veces >= 0) {
    EXPECT_EQ(d.count(c.texto), c.veces) << c.texto << "\n" << d.constData();
  } else {
    EXPECT_EQ(d.contains(c.texto), c.contiene) << c.texto << "\n" << d.constData();
  }
}

// GoogleTest builds a new fixture for each case, so its changes to the demo need no undoing and
// cannot reach the next one.
class OroSoporte : public SoporteFacturatech, public ::testing::WithParamInterface<CasoOro> {};

// The four kinds as the demo holds them, then the edges that change a group: withholdings with ICA per thousand,
// a discount and a charge, a supplier named "A & B", an invoice without VAT, code 3 at the table's rate, a note in
// dollars at 4000 and one at rate 1 or 0, an invoice without notes.
TEST_P(OroSoporte, DocumentosComoSusCopiasDeOro) {
  const CasoOro& c = GetParam();
  for (const char* sql : c.cambios) ejecutar(sql);
  // No error pointer is passed, so a document that cannot be built fails here with its reason
  // before the comparison adds its own.
  revise_caso_oro(c, documento(c.doc), "<DOCUMENTO_SOPORTE>");
}

// The withholding case's amounts agree with a base of 69,600: 2.5 % is 1,740, 9.66 per thousand is
// 672.336 and is stored as 672.34, and the 10 % discount is 6,960. The code 3 case looks for three
// lines in a row with their tabs and line ends, so it ties the 3,480.00 to the 16.00 rate of the
// same group.
const CasoOro kCasosOro[] = {
    {.nombre = "factura de la demo", .doc = kFactura, .oro = "FC103_soporte_facturatech.xml"},
    {.nombre = "devolucion de la demo", .doc = kDevolucion, .oro = "DC1_soporte_facturatech.xml"},
    {.nombre = "nota debito de la demo", .doc = kDebito, .oro = "NDP1_soporte_facturatech.xml"},
    {.nombre = "nota credito de la demo", .doc = kCredito, .oro = "NCP1_soporte_facturatech.xml"},
    {.nombre = "retenciones descuento cargo y proveedor A & B",
     .cambios = {"UPDATE FACTURAS_COMPRA SET FACO_RTFTEPORC = 2.5, FACO_RTFTEMONTO = 1740, FACO_RTICAPOR = 9.66, "
                 "FACO_RTICAMONTO = 672.34, FACO_DTOPORC = 10, FACO_DTOMONTO = 6960, FACO_ADICIONAL = 1000 "
                 "WHERE FACO_ID = 3",
                 kProveedorAyB},
     .doc = kFactura,
     .oro = "FC103_retenciones_soporte_facturatech.xml"},
    // No VAT: no VAT group.
    {.nombre = "factura sin IVA",
     .cambios = {"UPDATE FACTURAS_COMPRA SET FACO_IVAMONTO = 0 WHERE FACO_ID = 3"},
     .doc = kFactura,
     .texto = "<TIM_1>false</TIM_1>",
     .contiene = false},
    // The 16 % of code 3 is a group of its own.
    {.nombre = "codigo 3 a la tarifa de la tabla",
     .cambios =
         {"INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (3, 16, 'IVA 16', 'N')",
          "UPDATE FACTURAS_COMPRA SET FACO_IVAMONTO = 3480 WHERE FACO_ID = 3",
          "UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_IVAPORC = 16, FCDE_TIVA = 3 WHERE FACO_ID = 3"},
     .doc = kFactura,
     .texto = "<IMP_4>3480.00</IMP_4>\r\n\t\t\t<IMP_5>COP</IMP_5>\r\n\t\t\t<IMP_6>16.00</IMP_6>"},
    // The note in dollars at 4000 has its TDC; at rate 1 or 0 none.
    {.nombre = "nota en dolares a 4000 del proveedor A & B",
     .cambios = {kRegistroDebitoDolares, kProveedorAyB},
     .doc = kDebitoDolares,
     .oro = "NDP3_soporte_facturatech.xml"},
    {.nombre = "nota a tasa 1",
     .cambios = {kRegistroDebitoDolares, "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_TRM = 1 WHERE NDPR_ID = 3"},
     .doc = kDebitoDolares,
     .texto = "<TDC>",
     .contiene = false},
    {.nombre = "nota a tasa 0",
     .cambios = {kRegistroDebitoDolares, "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_TRM = 0 WHERE NDPR_ID = 3"},
     .doc = kDebitoDolares,
     .texto = "<TDC>",
     .contiene = false},
    // No notes text: no NOT group.
    {.nombre = "factura sin observaciones",
     .cambios = {"UPDATE FACTURAS_COMPRA SET FACO_OBS = NULL WHERE FACO_ID = 3"},
     .doc = kFactura,
     .texto = "<NOT>",
     .contiene = false},
};
INSTANTIATE_TEST_SUITE_P(Tabla, OroSoporte, ::testing::ValuesIn(kCasosOro), kv::test::PorNombre());

// What cannot be sent is named and nothing goes: a range that is no integer, a number out of every range, a
// reference without its 6-digit number.
TEST_F(SoporteFacturatech, DatosQueNoSePuedenEnviar) {
  struct Caso {
    // The first case writes 5OO with two letters O, which is no integer. The second ends the range
    // at 50, so number 103 falls outside it and no authorization is found. The third gives the
    // return a reference, FC10X, that does not end in six digits.
    const char* sql;
    // The cases share one fixture and one database, so each puts back the value it changed. Left
    // in place, the broken range of one case would decide the result of the next.
    const char* deshacer;
    const Doc* doc;
    const char* error;
  } casos[] = {
      {"UPDATE AUTORIZACIONES SET AUTO_FINAL = '5OO' WHERE TIDO_COD = 21",
       "UPDATE AUTORIZACIONES SET AUTO_FINAL = '500' WHERE TIDO_COD = 21", &kFactura,
       "el rango 1 - 5OO de la autorización de numeración 18764052896411 de FC no es un número entero"},
      {"UPDATE AUTORIZACIONES SET AUTO_FINAL = '50' WHERE TIDO_COD = 21",
       "UPDATE AUTORIZACIONES SET AUTO_FINAL = '500' WHERE TIDO_COD = 21", &kFactura,
       "no hay autorización de numeración de tipo 21 para FC000103"},
      {"UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FACTURA = 'FC10X' WHERE DVCO_ID = 1",
       "UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FACTURA = 'FC000101' WHERE DVCO_ID = 1", &kDevolucion,
       "el documento soporte FC10X"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    ejecutar(c.sql);
    QString error;
    // A refusal shows in two ways at once: no bytes and a text with the reason. Passing `error`
    // keeps documento() from failing the test by itself.
    EXPECT_TRUE(documento(*c.doc, &error).isEmpty());
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    // The checks above are EXPECT and not ASSERT, so this line runs even when one of them fails
    // and the following case still starts from good data.
    ejecutar(c.deshacer);
  }
}

// The three calls of each kind: the upload and the status on the first client's path, the code on the second's;
// the upload and downloadCUDS in the support-document namespace, the status and getCUFEFile in the address's; the
// number without its zeros, the title lines with them; the code stored as it came and the file deleted.
TEST_F(SoporteFacturatech, SubeConsultaYGuardaElCudsDeCadaClase) {
  struct Caso {
    const Doc* doc;
    const char* camino_envio;
    const char* camino_descarga;
    const char* descarga;
    // The name of the request element that holds the number in the download: the invoice's
    // operation calls it "folio", the other one "number".
    const char* miembro;
    // Titles expected in the log, one for each call in the order of sending. They keep the
    // number's six digits although the download request drops the zeros.
    std::vector<const char*> titulos;
  } casos[] = {
      {&kFactura,
       "/v2/pro/index.php?wsdl",
       "/v1/pro/?wsdl",
       "FtechAction.getCUFEFile",
       "folio",
       {"Enviar DS FC000103", "TokenID DS FC000103", "Descarga CUDS doc soporte FC000103"}},
      {&kDevolucion,
       "/v2/pro/index.php?wsdl",
       "/v1/pro/?wsdl",
       "downloadCUDS",
       "number",
       {"Enviar NOTADS DC000001", "TokenID NOTADS DC000001", "Descarga CUDS Nota doc soporte DC000001"}},
      {&kDebito,
       "/v1/pro/index.php?wsdl",
       "/v1/pro/index.php?wsdl",
       "downloadCUDS",
       "number",
       {"Enviar DS NDP000001", "TokenID DS NDP000001", "Descarga CUDS doc soporte NDP000001"}},
      {&kCredito,
       "/v1/pro/index.php?wsdl",
       "/v1/pro/?wsdl",
       "downloadCUDS",
       "number",
       {"Enviar DS NCP000001", "TokenID DS NCP000001", "Descarga CUDS Nota doc soporte NCP000001"}},
  };
  const QByteArray soporte = R"(xmlns="urn:https://ds.facturatech.co/")";
  // The configured address itself becomes the namespace, with "urn:" put before it. Changing the
  // address therefore changes the body of the request and not just where it goes.
  const QByteArray direccion = "xmlns=\"urn:" + peer.url("/ws/").toUtf8() + "\"";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.doc->tipo);
    // The peer keeps the requests of earlier cases, so this offset marks where the present one
    // begins. On the second case it is 3, and the checks look at requests 3, 4 and 5.
    const size_t antes = peer.peticiones().size();
    // The transaction returned here has to come back in the status request, under the element name
    // transaccionID.
    peer.responder(soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}));
    peer.responder(soap_ds(200, {{"code", "200"}, {"message", "Documento firmado"}}));
    // The blanks around the code are deliberate: they show whether the code is altered between the
    // answer and the column.
    peer.responder(soap_ds(200, {{"resourceData", " cuds-ds-77 "}}));
    // Built before the send, while the row still has no code, and later compared with the bytes
    // the peer decodes from the upload.
    const QByteArray doc = documento(*c.doc);
    mensajes.clear();
    auto x = envio(*c.doc);
    kv::fe::enviar(x);
    EXPECT_EQ(x.ruta, "FACTURATECH");
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    // Reads the column directly because codigo() trims and would hide the blanks this check is
    // about.
    EXPECT_EQ(
        kv::texto_valor(kv::valor_unico(
            e.dm->Ketrova, QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(c.doc->codigo, c.doc->tabla, c.doc->llave),
            {c.doc->id})),
        " cuds-ds-77 ")
        << "stored as it came";
    EXPECT_FALSE(existe(c.doc->archivo));
    const auto p = peer.peticiones();
    // Must stop the test when it fails, since the lines below index three requests from `antes`
    // on.
    ASSERT_EQ(p.size(), antes + 3);
    EXPECT_EQ(p[antes].linea, QByteArray("POST ") + c.camino_envio + " HTTP/1.1");
    EXPECT_EQ(p[antes + 1].linea, QByteArray("POST ") + c.camino_envio + " HTTP/1.1");
    EXPECT_EQ(p[antes + 2].linea, QByteArray("POST ") + c.camino_descarga + " HTTP/1.1");
    EXPECT_TRUE(p[antes].cuerpo.contains("<uploadDocument " + soporte + ">"));
    EXPECT_EQ(QByteArray::fromBase64(kv::fe::valor_soap(p[antes].cuerpo, "xmlBase64").toLatin1()), doc);
    EXPECT_TRUE(p[antes + 1].cuerpo.contains("<documentStatus " + direccion + ">"));
    EXPECT_EQ(kv::fe::valor_soap(p[antes + 1].cuerpo, "transaccionID"), "ABC");
    // Wrapping the name in a QByteArray makes == compare the characters; two plain char pointers
    // would be compared by address.
    EXPECT_TRUE(p[antes + 2].cuerpo.contains(QByteArray("<") + c.descarga + " " +
                                             (QByteArray(c.descarga) == "downloadCUDS" ? soporte : direccion) + ">"))
        << p[antes + 2].cuerpo.constData();
    // The number goes without its zeros: the invoice, type 21, gives "1" + "03" = "103", and the
    // other three documents, all number 1, give "1".
    EXPECT_EQ(kv::fe::valor_soap(p[antes + 2].cuerpo, c.miembro), "1" + QString(c.doc->tipo == 21 ? "03" : ""));
    for (size_t i = antes; i < antes + 3; ++i) {
      EXPECT_EQ(xmllint_soporte(p[i].cuerpo), "");
      // Read back through the XML reader, the password must equal the original. Together with the
      // well-formedness check above, this shows that its special characters were escaped on the
      // wire.
      EXPECT_EQ(kv::fe::valor_soap(p[i].cuerpo, "password"), kClave);
      EXPECT_EQ(p[i].lineas.back(), "Cache-Control: no-cache");
    }
    const QString log = leer(c.doc->log);
    for (const char* t : c.titulos) EXPECT_TRUE(log.contains(t)) << t << log.toStdString();
    // Looks for the beginning of the password both raw and escaped, as either form would give it
    // away, and for the element that carries the whole document, which has no place in the log.
    for (const char* s : {"cl&ve", "cl&amp;ve", "xmlBase64"}) EXPECT_FALSE(log.contains(s)) << s;
  }
}

// The installation names the hosts of the invoice service and of the support-document service and the
// support-document namespace: the purchase invoice's upload and status go to the first, its code to the second;
// the configured address only names the status's namespace.
TEST_F(SoporteFacturatech, HostsYEspacioDeLaInstalacion) {
  // A second server with its own queue, so the test can tell which host received which call.
  // `peer` stands for the invoice service here.
  Servidor soporte;
  kv::test::CarpetasAjustes ajustes;
  // The settings must be written before the send, which is what reads them. Two of them name hosts
  // and the third a namespace, and each is checked on its own below.
  ajustes.escribir(ajustes.usuario,
                   "[General]\nFacturatechHostFacturas=127.0.0.1:" + QByteArray::number(peer.puerto()) +
                       "\nFacturatechHostSoporte=" + soporte.url("").toUtf8() +
                       "\nFacturatechEspacioSoporte=https://ds.proveedor.example/\n");
  // Names under .invalid do not resolve, so a call sent to the configured address would fail
  // instead of reaching one of the two servers by chance.
  configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "https://ds.invalid/ws/");
  peer.responder(soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}));
  peer.responder(soap_ds(200, {{"code", "200"}}));
  soporte.responder(soap_ds(200, {{"resourceData", "cuds-hosts"}}));
  auto x = envio(kFactura);
  kv::fe::enviar(x);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(codigo(kFactura), "cuds-hosts");
  ASSERT_EQ(peer.peticiones().size(), 2u);
  ASSERT_EQ(soporte.peticiones().size(), 1u);
  EXPECT_TRUE(peer.peticiones()[0].cuerpo.contains(R"(<uploadDocument xmlns="urn:https://ds.proveedor.example/">)"));
  EXPECT_TRUE(peer.peticiones()[1].cuerpo.contains(R"(<documentStatus xmlns="urn:https://ds.invalid/ws/">)"));
  EXPECT_EQ(soporte.peticiones()[0].linea, "POST /v1/pro/?wsdl HTTP/1.1");
}

struct CasoRespuesta {
  const char* nombre;
  Doc doc;
  std::vector<Servidor::Respuesta> respuestas;
  // How many requests the peer must have received. It shows where the sequence stopped: 1 after
  // the upload, 2 after the status, 3 after the download.
  size_t peticiones;
  std::vector<const char*> mensajes;  // each contained in the message of its place
  // An empty text means that the column must still be without a code, and the same emptiness tells
  // the test to expect the file on disk.
  const char* codigo;                 // stored
};

class RespuestasSoporte : public SoporteFacturatech, public ::testing::WithParamInterface<CasoRespuesta> {};

// Every answer: the requests made, the messages, the code stored only from a clear download, the file left
// unless the code was stored.
TEST_P(RespuestasSoporte, GuardaSoloDeUnaDescargaClara) {
  const CasoRespuesta& c = GetParam();
  for (const auto& r : c.respuestas) peer.responder(r);
  auto x = envio(c.doc);
  // Keeps the silent case short. The other answers come from the same machine without a set delay,
  // so half a second is enough for them.
  x.tiempo_limite_fe = std::chrono::milliseconds(500);
  kv::fe::enviar(x);
  EXPECT_EQ(peer.peticiones().size(), c.peticiones);
  EXPECT_EQ(codigo(c.doc), c.codigo);
  // The two results are tied together: a stored code means the file is gone, and no code means it
  // is still there for another attempt.
  EXPECT_EQ(existe(c.doc.archivo), QString(c.codigo).isEmpty());
  // The number of messages has to match exactly, which also keeps the loop below within the list.
  // An unexpected extra message therefore fails the case.
  ASSERT_EQ(size_t(mensajes.size()), c.mensajes.size()) << mensajes.join(" | ").toStdString();
  for (size_t i = 0; i < c.mensajes.size(); ++i)
    EXPECT_TRUE(mensajes[int(i)].contains(QString::fromUtf8(c.mensajes[i]))) << mensajes[int(i)].toStdString();
  // The log holds one "Headers:" entry for each request made, and that includes the upload that
  // got no answer.
  if (c.peticiones > 0 && c.peticiones < 4) {
    const QString log = leer(c.doc.log);
    EXPECT_EQ(log.count("Headers:"), int(c.peticiones)) << log.toStdString();
  }
}

// Stands in for an upload answer without a transactionID element. The transaction, T-77, comes at
// the end of the sentence, and it is this text that lets the send go on to the status; an answer
// that just says "Recibido" stops after one request.
const char* const kFirmado = "El comprobante  ya ha sido firmado previamente. TrasactionID T-77";
// The two recovery cases differ in the number the status answer names: "FC103" leads to the
// download, "FC000103" ends there without a code. The two status 500 cases have the same answers,
// yet the invoice shows the code "500" and the debit note the message. Texts with entities are
// expected decoded, so "&lt;interno&gt;" is shown as "<interno>".
const std::vector<CasoRespuesta>
    kCasosSoporte =
        {
            {.nombre = "recuperacion autorizada",
             .doc = kFactura,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"message", kFirmado}}),
                            soap_ds(200, {{"code", "200"}, {"message", "El comprobante FC103 ha sido autorizado"}}),
                            soap_ds(200, {{"resourceData", "cuds-recuperado"}})},
             .peticiones = 3,
             .mensajes = {kFirmado, "El comprobante FC103 ha sido autorizado"},
             .codigo = "cuds-recuperado"},
            {.nombre = "recuperacion con el numero con ceros",
             .doc = kFactura,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"message", kFirmado}}),
                            soap_ds(200, {{"code", "200"}, {"message", "El comprobante FC000103 ha sido autorizado"}})},
             .peticiones = 2,
             .mensajes = {kFirmado, "El comprobante FC000103 ha sido autorizado"},
             .codigo = ""},
            {.nombre = "sin transaccion ni frase",
             .doc = kFactura,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"message", "Recibido"}})},
             .peticiones = 1,
             .mensajes = {"Recibido"},
             .codigo = ""},
            {.nombre = "subida rechazada con 500",
             .doc = kFactura,
             .respuestas = {{.estado = 500, .cuerpo = "Error &lt;interno&gt;"}},
             .peticiones = 1,
             .mensajes = {"Error <interno>"},
             .codigo = ""},
            {.nombre = "subida con otro codigo",
             .doc = kDevolucion,
             .respuestas = {soap_ds(200, {{"code", "409"}, {"message", "N&#250;mero repetido"}})},
             .peticiones = 1,
             .mensajes = {"Número repetido"},
             .codigo = ""},
            {.nombre = "cuerpo malformado",
             .doc = kFactura,
             .respuestas = {{.estado = 200, .cabeceras = {{"Content-Type", "text/xml"}}, .cuerpo = "<code>200</co"}},
             .peticiones = 1,
             .mensajes = {"FACTURATECH respondió el código"},
             .codigo = ""},
            {.nombre = "estado 500 de la factura muestra el codigo",
             .doc = kFactura,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}),
                            soap_ds(200, {{"code", "500"}, {"message", "Documento con errores"}})},
             .peticiones = 2,
             .mensajes = {"500"},
             .codigo = ""},
            {.nombre = "estado 500 de la nota debito muestra el mensaje",
             .doc = kDebito,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}),
                            soap_ds(200, {{"code", "500"}, {"message", "Documento con errores"}})},
             .peticiones = 2,
             .mensajes = {"Documento con errores"},
             .codigo = ""},
            {.nombre = "descarga con error",
             .doc = kCredito,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}), soap_ds(200, {{"code", "200"}}),
                            soap_ds(200, {{"error", "No existe el documento"}})},
             .peticiones = 3,
             .mensajes = {"Error consultando CUDS:No existe el documento"},
             .codigo = ""},
            {.nombre = "descarga sin recurso ni error",
             .doc = kDebito,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}), soap_ds(200, {{"code", "200"}}),
                            soap_ds(200, {{"code", "200"}})},
             .peticiones = 3,
             .mensajes = {"respuesta sin CUDS de FACTURATECH"},
             .codigo = ""},
            {.nombre = "descarga rechazada con 500 aunque traiga recurso",
             .doc = kFactura,
             .respuestas = {soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}}), soap_ds(200, {{"code", "200"}}),
                            [] {
                              // The body is a good download with a code in it and the HTTP status
                              // alone is wrong. The code must not be stored, so the status has to
                              // be looked at before the contents.
                              auto r = soap_ds(500, {{"resourceData", "cuds-dudoso"}});
                              return r;
                            }()},
             .peticiones = 3,
             .mensajes = {"Error consultando CUDS:"},
             .codigo = ""},
            {.nombre = "tiempo agotado",
             .doc = kFactura,
             .respuestas = {{.sin_respuesta = true}},
             .peticiones = 1,
             .mensajes = {"FACTURATECH"},
             .codigo = ""},
};
INSTANTIATE_TEST_SUITE_P(Tabla, RespuestasSoporte, ::testing::ValuesIn(kCasosSoporte), kv::test::PorNombre());

// Without the address the document is written and nothing is sent or logged, and the status bar says so in the
// clerk's words, the setting and the file in the error log; a peer whose certificate the installation does not
// trust receives nothing.
TEST_F(SoporteFacturatech, SinDireccionYCertificadoAjeno) {
  // Replaces the address that SetUp had configured, so this send finds its provider but nowhere to
  // call.
  configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "");
  auto x = envio(kFactura);
  kv::fe::enviar(x);
  EXPECT_TRUE(existe(kFactura.archivo));
  // The send stored no code, so building the document again from the same row must give the very
  // bytes left on disk.
  EXPECT_EQ(leer(kFactura.archivo).toUtf8(), documento(kFactura));
  EXPECT_TRUE(peer.peticiones().empty());
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  ASSERT_EQ(avisos.size(), 1) << avisos.join(" | ").toStdString();
  EXPECT_TRUE(avisos[0].endsWith(
      " no se envió: pida al administrador que configure la dirección del proveedor de facturación electrónica "
      "FACTURATECH."))
      << avisos[0].toStdString();
  // The clerk's notice names the provider and says whom to ask; the name of the setting and the
  // file's location are for the administrator and go to this file at the root of the installation.
  const QString registro = leer("ERRORES.TXT");
  EXPECT_TRUE(
      registro.contains(" no se envió: falta la dirección del proveedor FACTURATECH en CXPAGAR/DOCUMENTOS "
                        "\"URL WEBSERVICE DOCUMENTO SOPORTE\"; quedó en el archivo "))
      << registro.toStdString();
  EXPECT_TRUE(registro.contains("/" + QFileInfo(kFactura.archivo).fileName() + ".")) << registro.toStdString();
  // The provider's log records calls, and here none was made.
  EXPECT_FALSE(existe(kFactura.log));

  // The connection breaks while the certificate is being checked, before any HTTP is sent. That is
  // why the server's list of requests stays empty although the address is right.
  Servidor ajeno(Servidor::Certificado::NoConfiable);
  configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", ajeno.url("/ws/"));
  // Starts from a new send, since the earlier one still carries what its own run filled in.
  x = envio(kFactura);
  kv::fe::enviar(x);
  EXPECT_TRUE(ajeno.peticiones().empty());
  EXPECT_EQ(mensajes.size(), 1);
  EXPECT_EQ(codigo(kFactura), "");
}

// Two desks on the server print one unsent purchase invoice at once: while the first waits for the provider's
// upload, the second is told and sends nothing; the code is stored once, by the first.
class SoporteFacturatechServidor : public SoporteFacturatech {
 protected:
  SoporteFacturatechServidor() : SoporteFacturatech(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // Comes before the base SetUp, whose first step is to connect to the company.
    KV_REQUIERE_SERVIDOR();
    SoporteFacturatech::SetUp();
  }
};

TEST_F(SoporteFacturatechServidor, DosEquiposUnEnvio) {
  kv::Attachment otro;
  // A connection of its own, under another user, as a second desk would have. Using the fixture's
  // connection would make both sends look like the same desk.
  otro.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto subida = soap_ds(200, {{"code", "200"}, {"transactionID", "ABC"}});
  // The upload is held for 600 ms and the other desk starts at 200 ms, so it arrives while the
  // first is still waiting. The delay has to stay above the timer's 200 ms and below the 3000 ms
  // limit of the send.
  subida.demora_ms = 600;
  peer.responder(subida);
  peer.responder(soap_ds(200, {{"code", "200"}}));
  peer.responder(soap_ds(200, {{"resourceData", "cuds-una-vez"}}));
  QStringList mensajes_otro;
  // A text the send would not produce. If the timer's function did not run, the check for an empty
  // code at the end would fail instead of passing unnoticed.
  QString codigo_otro = "sin correr";
  // The other desk opens the same invoice while this one's upload is on the wire.
  QTimer::singleShot(200, [&] {
    // Filled by hand because envio() would give it the fixture's connection, user and message
    // list. The timer can fire although the test has no event loop of its own, since enviar() lets
    // events through while it waits for the answer.
    kv::fe::Envio y;
    y.db = &otro;
    y.dir_instalacion = e.inst.directorio();
    y.usuario = "ADMIN";
    y.tipo = kFactura.tipo;
    y.id = kFactura.id;
    y.mensaje = [&](const QString& t) { mensajes_otro << t; };
    kv::fe::enviar(y);
    codigo_otro = y.codigo;
  });
  auto x = envio(kFactura);
  kv::fe::enviar(x);
  EXPECT_EQ(x.codigo, "cuds-una-vez");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  ASSERT_EQ(mensajes_otro.size(), 1) << mensajes_otro.join(" | ").toStdString();
  // The message names the user of the desk that got there first, so the second clerk knows whom to
  // ask.
  EXPECT_TRUE(mensajes_otro[0].contains("se está enviando desde otro equipo (CAJERO)"))
      << mensajes_otro[0].toStdString();
  EXPECT_EQ(codigo_otro, "");
  EXPECT_EQ(peer.peticiones().size(), 3u) << "the other desk sent nothing";
  // Reads through the other desk's connection. One connection does not see what another has not
  // committed, so this shows that the code was really saved.
  EXPECT_EQ(kv::texto_valor(kv::valor_unico(otro, "SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = 3")),
            "cuds-una-vez");
}

// --- FACTURA1 ------------------------------------------------------------------------------------------------

Servidor::Respuesta json_ds(int estado, const QByteArray& cuerpo) {
  // The body goes out exactly as written, so a case can send broken JSON or plain text under the
  // JSON content type.
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}
// Used by the table of cases further down, and has to stay above it: variables like these are
// initialised in the order they appear. The token is the one expected in the next request and
// searched for in the log.
const Servidor::Respuesta kSesionDs = json_ds(200, R"({"token" : "tok-ds-123" , "expira" : 3600})");

class OroFactura1 : public SoporteFacturatech, public ::testing::WithParamInterface<CasoOro> {};

// Each kind's document; a simplified supplier's invoice has one tax block; a return whose total equals its
// invoice's writes nccod "2".
TEST_P(OroFactura1, DocumentosComoSusCopiasDeOro) {
  const CasoOro& c = GetParam();
  // The provider's row still names FACTURATECH in these cases. The document is of the other kind
  // because documento() is asked for it with its last argument.
  for (const char* sql : c.cambios) ejecutar(sql);
  // The blank after the root's name belongs to the check: the element must be exactly `Factura`
  // and be followed by attributes.
  revise_caso_oro(c, documento(c.doc, nullptr, true), "<Factura ");
}

// The notes every case's documents carry.
constexpr const char* kNotaSoporteFactura1 =
    "INSERT INTO OBSERVACIONES_FEL (OBFE_ID, OBFE_TEXTOP) VALUES (3, 'Documento soporte & ajuste')";
// A plain INSERT, as is the one for note 3, so it relies on the demo having no row with that
// number.
constexpr const char* kNotaResolucionFactura1 =
    "INSERT INTO OBSERVACIONES_FEL (OBFE_ID, OBFE_TEXTOP) VALUES (4, 'Resolución 000167')";
constexpr const char* kSimplificadoFactura1 = "UPDATE FACTURAS_COMPRA SET FACO_SIMPLIFICADO = 'S' WHERE FACO_ID = 3";

// For the simplified supplier, one case counts a single tax block and another checks its contents,
// base 69,600.00 at rate 0.00. For the return, setting the total of invoice 1 to 21705.6 makes it
// equal to the return's own and turns nccod from "1" into "2".
const CasoOro kCasosOroFactura1[] = {
    {.nombre = "factura de la demo",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1},
     .doc = kFactura,
     .oro = "FC103_factura1.xml"},
    {.nombre = "devolucion de la demo",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1},
     .doc = kDevolucion,
     .oro = "DC1_factura1.xml"},
    {.nombre = "nota debito de la demo",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1},
     .doc = kDebito,
     .oro = "NDP1_factura1.xml"},
    {.nombre = "nota credito de la demo",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1},
     .doc = kCredito,
     .oro = "NCP1_factura1.xml"},
    {.nombre = "proveedor simplificado con un bloque de impuestos",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1, kSimplificadoFactura1},
     .doc = kFactura,
     .texto = "<Imp>",
     .veces = 1},
    {.nombre = "proveedor simplificado sin impuesto",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1, kSimplificadoFactura1},
     .doc = kFactura,
     .texto = "<baseimpuestos>69600.00</baseimpuestos>\r\n\t\t\t<tasa>0.00</tasa>"},
    {.nombre = "devolucion de parte de su factura",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1},
     .doc = kDevolucion,
     .texto = "<nccod>1</nccod>"},
    {.nombre = "devolucion de toda su factura",
     .cambios = {kNotaSoporteFactura1, kNotaResolucionFactura1,
                 "UPDATE FACTURAS_COMPRA SET FACO_TOTAL = 21705.6 WHERE FACO_ID = 1"},
     .doc = kDevolucion,
     .texto = "<nccod>2</nccod>"},
};
INSTANTIATE_TEST_SUITE_P(Tabla, OroFactura1, ::testing::ValuesIn(kCasosOroFactura1), kv::test::PorNombre());

struct CasoSoporteFactura1 {
  const char* nombre;
  Doc doc;
  std::vector<Servidor::Respuesta> respuestas;
  size_t peticiones;
  std::vector<const char*> mensajes;
  // The code that must be in the column after the send, "" for none. It may be filled even when
  // messages were shown, as in the case of an invoice the provider already had.
  const char* codigo;
  bool documento;         // the document's file left
  const char* respuesta;  // the answer's file left, "" none
};

class RespuestasFactura1Soporte : public SoporteFacturatech,
                                  public ::testing::WithParamInterface<CasoSoporteFactura1> {};

TEST_P(RespuestasFactura1Soporte, GuardaSoloUnCudsClaro) {
  const CasoSoporteFactura1& c = GetParam();
  // Replaces the provider that SetUp chose. The address is the root of the local server; the paths
  // /authV2 and /v2/factura are added by the client.
  proveedor("FACTURA1", peer.url("/"));
  for (const auto& r : c.respuestas) peer.responder(r);
  auto x = envio(c.doc);
  x.tiempo_limite_fe = std::chrono::milliseconds(500);
  kv::fe::enviar(x);
  const auto p = peer.peticiones();
  // Stops the test if the count differs, because the checks below read the requests by position.
  ASSERT_EQ(p.size(), c.peticiones);
  EXPECT_EQ(codigo(c.doc), c.codigo);
  // On this route the folders start with a capital, so "compras/FC103.XML" is looked for as
  // "Compras/FC103.XML". On a file system that tells case apart, the unchanged name would point to
  // another folder.
  const QString archivo = QString(c.doc.archivo).replace("compras/", "Compras/").replace("cxpagar/", "Cxpagar/");
  // Unlike the other provider's route, a valid answer leaves the document on disk. In this table
  // it disappears in one case, when the provider already had the document and returned its code.
  EXPECT_EQ(existe(archivo), c.documento);
  if (QString(c.respuesta).isEmpty()) {
    // Files with the provider's answer have DS in their name, which LOGREST.TXT lacks, so the log
    // can be in the folder without failing the check.
    EXPECT_TRUE(QDir(ruta(c.doc.tipo < 50 ? "Compras" : "Cxpagar")).entryList({"*.TXT"}).filter("DS").isEmpty());
  } else {
    EXPECT_TRUE(existe(c.respuesta)) << c.respuesta;
    // The answers of the cases are written with blanks around the colons. The copy left on disk
    // must have lost them, so it is not the raw text received.
    EXPECT_FALSE(leer(c.respuesta).contains(" : "));
  }
  ASSERT_EQ(size_t(mensajes.size()), c.mensajes.size()) << mensajes.join(" | ").toStdString();
  for (size_t i = 0; i < c.mensajes.size(); ++i)
    EXPECT_TRUE(mensajes[int(i)].contains(QString::fromUtf8(c.mensajes[i]))) << mensajes[int(i)].toStdString();
  if (p.size() >= 1) {
    EXPECT_EQ(p[0].linea, "POST /authV2 HTTP/1.1");
    EXPECT_TRUE(p[0].cuerpo.contains("\"username\"")) << p[0].cuerpo.constData();
  }
  if (p.size() >= 2) {
    EXPECT_EQ(p[1].linea, "POST /v2/factura HTTP/1.1");
    // The token from the log-in is sent bare, with no scheme word before it.
    EXPECT_EQ(p[1].cabecera("authorization"), "tok-ds-123");
    EXPECT_TRUE(p[1].cuerpo.contains("\"sucursal\":\"\""));
    // The document is built again after the send and must equal what was sent, also in the cases
    // where the row has received its code by then.
    EXPECT_EQ(
        QByteArray::fromBase64(kv::fe::Json::parse(p[1].cuerpo.toStdString())["base64doc"].get<std::string>().c_str()),
        documento(c.doc, nullptr, true));
  }
  const QString log = leer(c.doc.log);
  // The log must hold neither the password, nor the session token, nor the field with the
  // document.
  for (const char* s : {"cl&ve", "tok-ds-123", "base64doc"}) EXPECT_FALSE(log.contains(s)) << s << log.toStdString();
  if (p.size() >= 1) {
    EXPECT_TRUE(log.contains("Autenticacion envio DS ")) << log.toStdString();
  }
}

// An answer of "Factura existente" with a code stores it although it shows two messages; without a
// code it stores nothing. A cut-off JSON stores nothing either, even though the text of a code can
// be read in it. The answer's file appears when a 200 answer gives no code, named DSFC103 for the
// invoice and NDSNCP1 for the credit note; a rejection with 500 leaves none.
const std::vector<CasoSoporteFactura1> kCasosFactura1Soporte = {
    {.nombre = "valido con cuds",
     .doc = kFactura,
     .respuestas = {kSesionDs, json_ds(200, R"({"error" : "", "Valido" : "true", "cufe" : "cuds-f1-103"})")},
     .peticiones = 2,
     .mensajes = {},
     .codigo = "cuds-f1-103",
     .documento = true,
     .respuesta = ""},
    {.nombre = "estado 201 como 200",
     .doc = kDebito,
     .respuestas = {json_ds(201, R"({"token" : "tok-ds-123"})"),
                    json_ds(201, R"({"Valido" : "true", "cufe" : "cuds-f1-ndp"})")},
     .peticiones = 2,
     .mensajes = {},
     .codigo = "cuds-f1-ndp",
     .documento = true,
     .respuesta = ""},
    {.nombre = "factura existente con codigo",
     .doc = kDevolucion,
     .respuestas = {kSesionDs, json_ds(200, R"({"error" : "Factura existente DC1", "cufe" : "cuds-previo"})")},
     .peticiones = 2,
     .mensajes = {"Error", "Factura existente DC1"},
     .codigo = "cuds-previo",
     .documento = false,
     .respuesta = ""},
    {.nombre = "factura existente sin codigo",
     .doc = kCredito,
     .respuestas = {kSesionDs, json_ds(200, R"({"error" : "Factura existente NCP1"})")},
     .peticiones = 2,
     .mensajes = {"Factura existente NCP1"},
     .codigo = "",
     .documento = true,
     .respuesta = "Cxpagar/NDSNCP1.TXT"},
    {.nombre = "no valido con lista",
     .doc = kFactura,
     .respuestas = {kSesionDs,
                    json_ds(200, R"({"error" : "", "Valido" : "false", "Respuesta" : ["Regla 90: NIT errado"]})")},
     .peticiones = 2,
     .mensajes = {"Regla 90: NIT errado"},
     .codigo = "",
     .documento = true,
     .respuesta = "Compras/DSFC103.TXT"},
    {.nombre = "respuesta sin error validez ni lista",
     .doc = kFactura,
     .respuestas = {kSesionDs, json_ds(200, R"({"estado" : "recibido"})")},
     .peticiones = 2,
     .mensajes = {"sin error, validez ni lista"},
     .codigo = "",
     .documento = true,
     .respuesta = "Compras/DSFC103.TXT"},
    {.nombre = "valido sin blancos",
     .doc = kFactura,
     .respuestas = {kSesionDs, json_ds(200, R"({"error":"","Valido":"true","cufe":"cuds-compacto"})")},
     .peticiones = 2,
     .mensajes = {},
     .codigo = "cuds-compacto",
     .documento = true,
     .respuesta = ""},
    {.nombre = "inicio de sesion rechazado",
     .doc = kFactura,
     .respuestas = {json_ds(500, R"({"error" : "Usuario &amp; clave"})")},
     .peticiones = 1,
     .mensajes = {"Error, respuesta:500-"},
     .codigo = "",
     .documento = true,
     .respuesta = ""},
    {.nombre = "inicio de sesion sin token",
     .doc = kFactura,
     .respuestas = {json_ds(200, R"({"mensaje" : "sin token"})")},
     .peticiones = 1,
     .mensajes = {"token de sesión"},
     .codigo = "",
     .documento = true,
     .respuesta = ""},
    {.nombre = "envio rechazado con 500",
     .doc = kFactura,
     .respuestas = {kSesionDs, json_ds(500, "Servicio &lt;caido&gt;")},
     .peticiones = 2,
     .mensajes = {"Servicio <caido>"},
     .codigo = "",
     .documento = true,
     .respuesta = ""},
    {.nombre = "cuerpo malformado",
     .doc = kFactura,
     .respuestas = {kSesionDs, json_ds(200, R"({"Valido" : "true", "cufe" : "cuds-cortado")")},
     .peticiones = 2,
     .mensajes = {"respuesta sin CUDS de FACTURA1"},
     .codigo = "",
     .documento = true,
     .respuesta = "Compras/DSFC103.TXT"},
    {.nombre = "tiempo agotado",
     .doc = kFactura,
     .respuestas = {{.sin_respuesta = true}},
     .peticiones = 1,
     .mensajes = {"FACTURA1"},
     .codigo = "",
     .documento = true,
     .respuesta = ""},
};
INSTANTIATE_TEST_SUITE_P(Tabla, RespuestasFactura1Soporte, ::testing::ValuesIn(kCasosFactura1Soporte),
                         kv::test::PorNombre());

// Without the provider row's address the document is written and nothing is sent or said.
TEST_F(SoporteFacturatech, Factura1SinDireccion) {
  // The support-document setting still holds the peer's address from SetUp, so the empty list of
  // requests also shows that this provider does not fall back on it.
  proveedor("FACTURA1", "");
  auto x = envio(kDebito);
  kv::fe::enviar(x);
  EXPECT_TRUE(existe("Cxpagar/NDP1.XML"));
  EXPECT_TRUE(peer.peticiones().empty());
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
}

// The demo as shipped: its purchase ranges name FACTURATECH and no support-document address, so each kind
// without its code writes its document to its folder and sends and says nothing.
TEST(SoporteFacturatechDemo, CadaClaseEscribeSuDocumento) {
  // Uses its own environment instead of the fixture, whose SetUp would change the dates, codes and
  // provider this test wants as they come.
  kv::test::Entorno e;
  e.conectar("CAJERO");
  // The third entry fills just the type, the id and the file, the fields this loop uses. Its table
  // and log stay empty, so it cannot serve for the helpers that query or read them.
  for (const Doc& d :
       {kFactura, kDebito,
        Doc{.tipo = 51, .id = 3, .tabla = "", .codigo = "", .llave = "", .archivo = "cxpagar/NDP3.XML", .log = ""}}) {
    SCOPED_TRACE(d.tipo);
    QStringList mensajes;
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = d.tipo;
    x.id = d.id;
    x.mensaje = [&](const QString& t) { mensajes << t; };
    kv::fe::enviar(x);
    const QString archivo = kv::net::ruta_en_instalacion(e.inst.directorio(), d.archivo);
    // Telling them apart by id works because, of the three documents, debit note 1 is the one with
    // id 1 and already has its code. It is left alone, so it has no route and writes no file; the
    // other two both have id 3.
    EXPECT_EQ(x.ruta, d.id == 1 ? "" : "FACTURATECH") << "NDP 000001 has its code";
    EXPECT_EQ(QFile::exists(archivo), d.id != 1);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  }
  QFile f(kv::net::ruta_en_instalacion(e.inst.directorio(), "cxpagar/NDP3.XML"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  // Checks the file left by the last turn of the loop: the note is in USD and its rate is written
  // as 4000, without decimals.
  EXPECT_TRUE(b.contains("<ENC_10>USD</ENC_10>")) << b.constData();
  EXPECT_TRUE(b.contains("<TDC_3>4000</TDC_3>"));
}

}  // namespace
