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

const char* const kWeb[] = {"FACTURATECH", "DATAICO", "DIANKETROVA", "PLEMSI", "DISPAPELES", "FACTURA1"};

struct Tabla {
  const char* tabla;
  const char* columna;
  const char* codigo;
  const char* prefijo;  // of the demo's notes: followed by the route's letter
};

Tabla tabla(int tipo) {
  switch (tipo) {
    case 33:
      return {"DEVOLUCIONES_VENTAS", "DEVT", "DEVT_NRONCE", "DV"};
    case 41:
      return {"NOTAS_DEBITO_CLIENTES", "NDCL", "NDCL_NRONDE", "ND"};
    case 42:
      return {"NOTAS_CREDITO_CLIENTES", "NCCL", "NCCL_NRONCE", "NC"};
    default:
      return {"FACTURAS", "FACT", "FACT_CUFE", "FE"};
  }
}

// The letter of the demo's note prefixes per route: DVE, DVS, DVC, DVT...
char letra(const QString& ruta) {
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

QString capital(const QString& s) { return s.left(1).toUpper() + s.mid(1).toLower(); }

Respuesta soap_clave(const char* clave, const QByteArray& valor) {
  return {.estado = 200,
          .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}},
          .cuerpo =
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
              "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
              "<ns1:respuesta xmlns:ns1=\"urn:ws\"><return><" +
              QByteArray(clave) + ">" + valor + "</" + clave +
              "></return></ns1:respuesta></SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

}  // namespace

std::vector<CasoFe> casos_fe() {
  std::vector<CasoFe> c;
  for (const int tipo : {31, 33, 41, 42}) {
    c.push_back({"LIBRERIA", tipo});
    c.push_back({"SI", tipo});
    if (tipo != 31) c.push_back({"CARVAJAL", tipo});
    for (const char* r : kWeb) c.push_back({r, tipo});
  }
  return c;
}

void PrintTo(const CasoFe& c, std::ostream* os) { *os << nombre_caso(c); }

std::vector<CasoFe> casos_web() {
  std::vector<CasoFe> c;
  for (const int tipo : {31, 33, 41, 42})
    for (const char* r : kWeb) c.push_back({r, tipo});
  return c;
}

std::string nombre_caso(const CasoFe& c) {
  const QString ruta = QString(c.ruta) == "SI" ? QString("Texto") : capital(c.ruta);
  const char* clase = c.tipo == 31 ? "Factura" : c.tipo == 33 ? "Devolucion" : c.tipo == 41 ? "Debito" : "Credito";
  return (ruta + "_" + clase).toStdString();
}

DemoFe::DemoFe(InstalacionPrueba::Modo modo) : e(modo) {
  e.conectar("CAJERO");
  e.dm->modulo = "FACTURACION";
  instalar_ca(e.inst.directorio());
  kv::fe::fijar_espera_firma({3, std::chrono::milliseconds(10)});
  // The company block, as the log-in takes it from the company's row.
  const auto cia = kv::filas(e.dm->ConGeneral,
                             "SELECT COM_NOMBRE, COMP_NIT, COMP_DIR, COMP_TELS FROM COMPANIA "
                             "WHERE COMP_COD = '001'");
  if (!cia.empty()) {
    e.dm->principal().nombre_compania = texto(cia[0][0]);
    e.dm->principal().nit_compania = texto(cia[0][1]);
    e.dm->principal().direccion_compania = texto(cia[0][2]);
    e.dm->principal().telefonos_compania = texto(cia[0][3]);
  }
  CarpetasAjustes::escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
  qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
  qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
  qunsetenv("KV_FE_ADJUNTO");
}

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
  if (c.tipo == 31) return "FE";
  return QString(tabla(c.tipo).prefijo) + letra(c.ruta);
}

long long DemoFe::id(const CasoFe& c) {
  if (c.tipo == 31) return QString(c.ruta) == "SI" ? 64 : 62;
  const Tabla t = tabla(c.tipo);
  return valor(QString("SELECT %1_ID FROM %2 WHERE PREF_PRE = ? ORDER BY %1_ID").arg(t.columna, t.tabla), {prefijo(c)})
      .toLongLong();
}

QString DemoFe::codigo(const CasoFe& c) {
  const Tabla t = tabla(c.tipo);
  return texto(valor(QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(t.codigo, t.tabla, t.columna), {id(c)}));
}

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

void DemoFe::preparar(const CasoFe& c) {
  const QString r = c.ruta;
  // The demo's dates that follow the day it was built.
  ejecutar(
      "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-12-16', FACT_VENCE = DATE '2026-12-16' + IIF(FACT_ID = 64, 30, "
      "0) WHERE FACT_ID IN (62, 64)");
  ejecutar("UPDATE AUDITORIA SET AUDI_FECHA = DATE '2026-12-17', AUDI_HORA = TIME '08:30:00'");
  if (r == "SI" || r == "CARVAJAL") QDir(e.inst.directorio()).mkpath("recogida_fe");
  if (r == "PLEMSI") {
    configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", "2000/01/01");
    configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS",
               "2000/01/01");
  }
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
  if (direccion(c).isEmpty()) return;
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = ?", {direccion(c), prefijo(c)});
  // The customer notes of these providers post to the configured service.
  if (c.tipo != 33 && (r == "DATAICO" || r == "FACTURATECH" || r == "DIANKETROVA"))
    configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", direccion(c));
}

void DemoFe::aceptar(const CasoFe& c) {
  const QString r = c.ruta;
  const QByteArray k = kCodigoDemo;
  if (r == "LIBRERIA") {
    const QString n = texto(valor(QString("SELECT %1 FROM %2 WHERE %3_ID = ?")
                                      .arg(c.tipo == 31   ? "FACT_NUMERO"
                                           : c.tipo == 33 ? "DEVT_NUMERO"
                                           : c.tipo == 41 ? "NDCL_NUMERO"
                                                          : "NCCL_NUMERO",
                                           tabla(c.tipo).tabla, tabla(c.tipo).columna),
                                  {id(c)}));
    const QByteArray documento = (prefijo(c) + QString::number(n.toLongLong())).toUtf8();
    QFile f(dir.filePath("guion.txt"));
    if (f.open(QIODevice::WriteOnly))
      f.write("0|200|" + documento + "|" + k + "|2026-12-16 10:00:00|||||1|PDF" + documento + "\r\n");
    return;
  }
  for (const Respuesta& x : respuestas(c)) peer.responder(x);
}

std::vector<ServidorHttpsPrueba::Respuesta> DemoFe::respuestas(const CasoFe& c) const {
  const QString r = c.ruta;
  const QByteArray k = kCodigoDemo;
  if (r == "DATAICO") return {json(201, R"({"cufe":")" + k + R"(","cude":")" + k + R"(","uuid":"uuid-demo"})")};
  if (r == "DIANKETROVA") {
    if (c.tipo == 31) return {json(201, R"({"cufe":")" + k + R"(","QRStr":"qr"})")};
    if (c.tipo == 33) return {json(200, R"({"IsValid":"true","StatusCode":"00","cude":")" + k + R"(","QRStr":"qr"})")};
    return {json(200, R"({"cude":")" + k + R"(","invoice_type_code":"92"})")};
  }
  if (r == "PLEMSI") {
    if (c.tipo == 31) return {json(200, R"({"success":true,"cude":")" + k + R"("})")};
    return {
        json(200, R"({"success":true,"cude":")" + k + (c.tipo == 41 ? R"(","QRStr":"qr"})" : R"(","QRCode":"qr"})"))};
  }
  if (r == "DISPAPELES")
    return {json(200, R"({"estadoProceso":1,"cufe":")" + k +
                          R"(","consulta":"CUFE\nFecFac: 2026-12-16\nHorFac: 09:05:03-05:00\n"})")};
  if (r == "FACTURATECH")
    return {soap_clave("transaccionID", "T-DEMO"), soap_clave("status", "SIGNED_XML"), soap_clave("resourceData", k)};
  if (r == "FACTURA1")
    return {json(200, R"({"token":"tok-sesion-demo"})"),
            json(200, R"({"StatusCode":"00","Valido":"true","cufe":")" + k + R"("})")};
  return {};
}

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
    s.replace(QDir(carpeta).canonicalPath().toUtf8(), "INSTALACION");
    s.replace(carpeta.toUtf8(), "INSTALACION");
    return s;
  }
  if (r == "SI" || r == "CARVAJAL") {
    const QDir recogida(e.inst.ruta("recogida_fe"));
    for (const QString& nombre : recogida.entryList(QDir::Files, QDir::Name)) {
      QFile f(recogida.filePath(nombre));
      if (!f.open(QIODevice::ReadOnly)) continue;
      s += "==> " + nombre.toUtf8() + "\n" + f.readAll() + "<==\n";
    }
    return s;
  }
  for (const ServidorHttpsPrueba::Peticion& p : peer.peticiones()) {
    s += "==> " + p.linea + "\n";
    for (const QByteArray& l : p.lineas) s += l + "\n";
    s += "\n" + p.cuerpo + "\n<==\n";
  }
  s.replace("127.0.0.1:" + QByteArray::number(peer.puerto()), "127.0.0.1:PUERTO");
  return s;
}

}  // namespace kv::test
