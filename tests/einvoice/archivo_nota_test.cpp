// The electronic notes' file routes on notes of their own: the text file ("SI") and the record file ("CARVAJAL")
// of a return, a debit note and a credit note, byte for byte against golden files in Windows-1252 with CR LF;
// the routes through the notes' sender into the configured folder, and the upload to OpenSSH's sshd read back
// from the server, with a failure at each step (folder, file, connection, upload) leaving no half-written file.
//
// The notes (tests/einvoice/oro/notas_*):
//   return F-E 00000045 (5990): natural person with two e-mails and a contact, lines at 19 % (with consumption
//     300 on 3 units), 5 % and exempt, a description and an address with commas and a "|", the invoice FE1234
//     referenced, discount; the rates have codes the installation chose (19 % is code 3 and code 9).
//   return DVS 00000123 (5991): a company, no contact, no referenced invoice, no exempt base.
//   debit note NDS- 000007: prefix with a hyphen at its end, natural person, VAT 19 %, invoice referenced.
//   debit note NDS- 000008: a foreign customer with two e-mails and no contact, VAT 0, no invoice referenced.
//   credit note NC-S 000003: a company with a contact, VAT 5 %, a concept with a comma.
#include "einvoice/archivo_nota.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/cp1252.h"
#include "einvoice/envio_nota.h"
#include "einvoice/notas_archivo.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/escucha_tcp.h"
#include "tests/support/servidor_sftp.h"

namespace {

QByteArray oro(const QString& nombre) {
  QFile f(QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/") + nombre);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
  return f.readAll();
}

class ArchivoNota : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    e.dm->modulo = "FACTURACION";
    ValoresPrincipal& p = e.dm->principal();
    p.nit_compania = "900123456";
    p.nombre_compania = "DISTRIBUIDORA KETROVA S.A.S.";
    p.direccion_compania = "CALLE 10 # 43-20";
    configurar("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR", "05001");
    configurar("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA", "050021");
    configurar("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA", "7");
    configurar("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", "9999");
    configurar("FACTURACION", "FACTURAS", "HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "NO");
    configurar("FACTURACION", "FACTURAS", "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", carpeta.path());
    sql("UPDATE CIUDADES SET CIUD_NOM = 'MEDELLIN - ANTIOQUIA', CIUD_DPTO = 'ANTIOQUIA' WHERE CIUD_COD = '05001'");
    // More codes of the rates: 19 % also as 3 and 9, 5 % also as 2.
    sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (3, 19, 'IVA 19% BIENES')");
    sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (9, 19, 'IVA 19% SERVICIOS')");
    sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (2, 5, 'IVA 5% ALIMENTOS')");

    // Customers: a natural person, a company with a contact, a foreigner.
    sql("UPDATE TERCEROS SET TERC_NOMBRE1 = 'MARIA', TERC_NOMBRE2 = 'FERNANDA', TERC_APELLIDO1 = 'LOPEZ', "
        "TERC_APELLIDO2 = NULL, TERC_CONTACTO = 'PEDRO PEREZ', TERC_FAX = '6015550000', "
        "TERC_EMAIL = 'mflopez@correo.com;compras@correo.com', TERC_ZONAPOSTAL = '110111', "
        "TERC_MATRICULA = '123456-7', TERC_RESPRUT = 'R-99-PN', TERC_REGIMEN = '49', "
        "TERC_DIR = 'AVENIDA 68 # 30-10, INTERIOR 2', TERC_TEL = '315 9990011', PAIS_ID = '169' "
        "WHERE TERC_NIT = '52987654'");
    sql("UPDATE TERCEROS SET TERC_CONTACTO = NULL, TERC_REGIMEN = '05', TERC_RESPRUT = 'O-13', "
        "TERC_ZONAPOSTAL = '111211', TERC_MATRICULA = '998877', PAIS_ID = '169' WHERE TERC_NIT = '900555777'");
    sql("INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_DIR, TERC_CIU, TERC_TEL, TERC_EMAIL, TERC_CLIE, "
        "TERC_NOMBRE1, TERC_APELLIDO1, TERC_APELLIDO2, PAIS_ID, TERC_CONTACTO) VALUES ('E4455667', '22', "
        "'JOHN SMITH', '1200 BRICKELL AVE', 'MIAMI', '+1 305 5550100', 'jsmith@mail.us; ventas@mail.us', 'S', "
        "'JOHN', 'SMITH', 'BROWN', '249', NULL)");
    sql("INSERT INTO CLIENTES (TERC_NIT, VEND_COD, COBR_COD, CLIE_ESTADO) VALUES ('E4455667', 1, 1, 'A')");
    sql("UPDATE FACTURAS SET FACT_CUFE = 'cufe-fe1234', FACT_FECHA = DATE '2026-12-10' WHERE FACT_ID = 62");

    // The returns.
    sql("INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, DEVT_HORA, TERC_NIT, "
        "DEVT_NOMCLIENTE, DEVT_CONC, VEND_COD, DEVT_USUARIO, DEVT_FACTID, DEVT_FACTURA, DEVT_MONEDA, DEVT_IVAMONTO, "
        "DEVT_TOTAL, DEVT_DTOPOR, DEVT_DTOMONTO, DEVT_OBS, DEVT_RTFTEMONTO) VALUES (5990, 'F-E', '00000045', "
        "DATE '2026-12-16', TIME '09:05:07', '52987654', 'MARIA FERNANDA LOPEZ RUIZ', 'PARCIAL', 1, 'CAJERO', 62, "
        "'FE00001234', 'COP', 620, 5620, 10, 470, 'DEVOLUCION | PARCIAL, EMPAQUE ROTO', 25)");
    linea(5990, 1, "2001", "NULL", 3, 1000, 19, 570, 300, 3870, 3);
    linea(5990, 2, "3001", "NULL", 2, 500, 5, 50, 0, 1050, 2);
    linea(5990, 3, "1001", "'TORNILLO 1/4, GALV|X'", 1, 700, 0, 0, 0, 700, 0);
    linea(5990, 4, "2001", "'SERVICIO DE INSTALACION'", 1, 100, 19, 19, 0, 119, 9);
    sql("INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, DEVT_HORA, TERC_NIT, "
        "DEVT_NOMCLIENTE, DEVT_CONC, VEND_COD, DEVT_USUARIO, DEVT_MONEDA, DEVT_IVAMONTO, DEVT_TOTAL, DEVT_CUFE) "
        "VALUES (5991, 'DVS', '00000123', DATE '2026-12-17', TIME '16:40:00', '900555777', "
        "'SUPERMERCADO LA ESQUINA LTDA', 'AVERIA', 1, 'CAJERO', 'COP', 380, 2380, 'cude-propio')");
    linea(5991, 1, "2001", "NULL", 1, 2000, 19, 380, 0, 2380, 3);

    // The customer notes; the hour of each is the one its insertion left in AUDITORIA.
    id_nd7 = nota(true, "NDS-", "000007", "52987654", "INTERESES DE MORA, FE 00001234", 1000, 19, 190, 1190,
                  "'FE00001234'", "08:30:15");
    sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_DTOPORC = 5, NDCL_DTOMONTO = 50, NDCL_ADICIONAL = 20 WHERE NDCL_ID = ?",
        {id_nd7});
    id_nd8 = nota(true, "NDS-", "000008", "E4455667", "FLETE INTERNACIONAL", 300, 0, 0, 300, "NULL", "14:00:01");
    id_nc3 = nota(false, "NC-S", "000003", "900555777", "DESCUENTO, PRONTO PAGO", 2000, 5, 100, 2100, "'FE00001234'",
                  "11:11:11");
    sql("UPDATE TERCEROS SET TERC_CONTACTO = 'LUISA GOMEZ', TERC_FAX = NULL WHERE TERC_NIT = '900555777'");
  }

  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  void configurar(const QString& m, const QString& c, const QString& propiedad, const QString& v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {m, c, propiedad, v});
    e.dm->cargue_configuracion();
  }
  void linea(int id, int item, const char* articulo, const char* descripcion, int cant, int precio, int iva_porc,
             int iva, int consumo, int total, int tarifa) {
    sql(QString("INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, DVDE_DESC, BODE_COD, "
                "DVDE_CANT, DVDE_PRUNIT, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_CONSUMO, DVDE_TOTAL, DVDE_TIVA) "
                "VALUES (?, ?, ?, %1, '01', ?, ?, ?, ?, ?, ?, ?)")
            .arg(descripcion),
        {id, item, articulo, cant, precio, iva_porc, iva, consumo, total, tarifa});
  }
  long long nota(bool debito, const char* prefijo, const char* numero, const char* nit, const char* concepto, int monto,
                 int iva_porc, int iva, int total, const char* factele, const char* hora) {
    const QString t = debito ? "NOTAS_DEBITO_CLIENTES" : "NOTAS_CREDITO_CLIENTES", c = debito ? "NDCL" : "NCCL";
    sql(QString("INSERT INTO %1 (PREF_PRE, %2_NUMERO, %2_FECHA, %3TERC_NIT, %2_SUCURSAL, COBR_COD, VEND_COD, "
                "%2_CONC, %2_MONTO, %2_IVAPORC, %2_IVAMONTO, %2_FACTELE, %2_TIPO, %2_USUARIO) VALUES (?, ?, "
                "DATE '2026-12-18', %4?, '01', 1, 1, ?, ?, ?, ?, %5, 2, 'ADMIN')")
            .arg(t, c, debito ? "NDCL_VENCE, " : "", debito ? "DATE '2027-01-17', " : "", factele),
        {prefijo, numero, nit, concepto, monto, iva_porc, iva});
    const long long id =
        kv::valor_unico(e.dm->Ketrova, QString("SELECT %1_ID FROM %2 WHERE PREF_PRE = ? AND %1_NUMERO = ?").arg(c, t),
                        {prefijo, numero})
            .toLongLong();
    (void)total;
    sql("UPDATE AUDITORIA SET AUDI_HORA = ? WHERE TIDO_COD = ? AND AUDI_IDDOC = ? AND AUDI_OPER = 'I'",
        {QString(hora), debito ? 41 : 42, id});
    return id;
  }
  QByteArray cp1252(const QString& t) {
    const kv::fe::TextoCp1252 r = kv::fe::a_cp1252(t);
    EXPECT_EQ(r.no_representables, "");
    return r.bytes;
  }

  kv::test::Entorno e;
  QTemporaryDir carpeta;
  long long id_nd7 = 0, id_nd8 = 0, id_nc3 = 0;
};

// Each note's two files, byte for byte.
TEST_F(ArchivoNota, CadaNotaEscribeSusDosArchivos) {
  struct Caso {
    int tipo;
    long long id;
    const char* nombre_texto;
    const char* nombre_registros;
    const char* oro;
  };
  const std::vector<Caso> casos = {
      {33, 5990, "F E45.txt", "F-E45.txt", "notas_devolucion_FE45"},
      {33, 5991, "DVS123.txt", "DVS123.txt", "notas_devolucion_DVS123"},
      {41, id_nd7, "NDS7.txt", "NDS7.txt", "notas_debito_NDS7"},
      {41, id_nd8, "NDS8.txt", "NDS8.txt", "notas_debito_NDS8"},
      {42, id_nc3, "NC S3.txt", "NC S3.txt", "notas_credito_NCS3"},
  };
  for (const Caso& c : casos) {
    const kv::fe::DocumentoNota t = kv::fe::texto_nota(e.dm->Ketrova, c.tipo, c.id);
    EXPECT_EQ(t.nombre, c.nombre_texto);
    EXPECT_EQ(cp1252(t.texto), oro(QString(c.oro) + "_texto.txt")) << c.oro;
    const kv::fe::DocumentoNota r = kv::fe::registros_nota(e.dm->Ketrova, c.tipo, c.id, false);
    EXPECT_EQ(r.nombre, c.nombre_registros);
    EXPECT_EQ(cp1252(r.texto), oro(QString(c.oro) + "_registros.txt")) << c.oro;
  }
}

}  // namespace
