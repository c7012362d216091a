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
#include "einvoice/archivo_fe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/cp1252.h"
#include "einvoice/envio.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/escucha_tcp.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_sftp.h"

using kv::test::oro;

namespace {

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
      {.tipo = 33,
       .id = 5990,
       .nombre_texto = "F E45.txt",
       .nombre_registros = "F-E45.txt",
       .oro = "notas_devolucion_FE45"},
      {.tipo = 33,
       .id = 5991,
       .nombre_texto = "DVS123.txt",
       .nombre_registros = "DVS123.txt",
       .oro = "notas_devolucion_DVS123"},
      {.tipo = 41,
       .id = id_nd7,
       .nombre_texto = "NDS7.txt",
       .nombre_registros = "NDS7.txt",
       .oro = "notas_debito_NDS7"},
      {.tipo = 41,
       .id = id_nd8,
       .nombre_texto = "NDS8.txt",
       .nombre_registros = "NDS8.txt",
       .oro = "notas_debito_NDS8"},
      {.tipo = 42,
       .id = id_nc3,
       .nombre_texto = "NC S3.txt",
       .nombre_registros = "NC S3.txt",
       .oro = "notas_credito_NCS3"},
  };
  for (const Caso& c : casos) {
    const kv::fe::DocumentoArchivo t = kv::fe::texto_documento(e.dm->Ketrova, c.tipo, c.id);
    EXPECT_EQ(t.nombre, c.nombre_texto);
    EXPECT_EQ(cp1252(t.texto), oro(QString(c.oro) + "_texto.txt")) << c.oro;
    const kv::fe::DocumentoArchivo r = kv::fe::registros_nota(e.dm->Ketrova, c.tipo, c.id, false);
    EXPECT_EQ(r.nombre, c.nombre_registros);
    EXPECT_EQ(cp1252(r.texto), oro(QString(c.oro) + "_registros.txt")) << c.oro;
  }
}

}  // namespace

namespace {

// The routes as the notes' sender runs them from a print window's creation.
class RutaArchivoNota : public ArchivoNota {
 protected:
  void SetUp() override {
    ArchivoNota::SetUp();
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    for (const char* fila :
         {"(33, 'F-E', 'SI')", "(33, 'DVS', 'SI')", "(41, 'NDS-', 'SI')", "(42, 'NC-S', 'CARVAJAL')"})
      sql(QString("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_ARCHFE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, "
                  "AUTO_INICIAL, AUTO_FINAL, AUTO_TOKENEMP) SELECT T, P, K, '187640000059', DATE '2026-02-01', "
                  "DATE '2028-02-01', '1', '5000', 'archivo-fe' FROM (SELECT CAST(%1 AS INTEGER) T, "
                  "CAST(%2 AS VARCHAR(4)) P, CAST(%3 AS VARCHAR(40)) K FROM RDB$DATABASE)")
              .arg(QString(fila).section(',', 0, 0).mid(1), QString(fila).section(',', 1, 1).trimmed(),
                   QString(fila).section(',', 2, 2).trimmed().chopped(1)));
  }
  void clave(int tipo, const char* prefijo, const char* clave_ruta) {
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ? WHERE TIDO_COD = ? AND PREF_PRE = ?",
        {QString(clave_ruta), tipo, QString(prefijo)});
  }
  void enviar(int tipo, long long id) {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = tipo;
    x.id = id;
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    kv::fe::enviar(x);
    EXPECT_EQ(x.codigo, "");
  }
  QByteArray archivo(const QString& nombre) const {
    QFile f(QDir(carpeta.path()).filePath(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
  }
  QStringList archivos() const {
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  void cuenta_sftp(const kv::net::CuentaSftp& c) {
    const kv::Secretos s = kv::secretos();
    s.guardar("CARVAJAL", "USUARIO", c.usuario);
    s.guardar("CARVAJAL", "CLAVE", c.clave);
    s.guardar("CARVAJAL", "SERVIDOR", c.servidor);
    s.guardar("CARVAJAL", "HUELLA", c.huella);
    s.guardar("CARVAJAL", "CARPETA", c.carpeta);
  }
  QString todos() const { return (mensajes + avisos).join(" | "); }

  QStringList mensajes, avisos;
};

// "SI": the note's text file in the folder, at every opening, and nothing stored; a return that comes from a
// delivery note writes none.
TEST_F(RutaArchivoNota, SiEscribeElArchivoEnCadaApertura) {
  enviar(33, 5990);
  EXPECT_EQ(archivo("F E45.txt"), oro("notas_devolucion_FE45_texto.txt")) << todos().toStdString();
  EXPECT_TRUE(mensajes.isEmpty()) << todos().toStdString();
  EXPECT_TRUE(
      kv::valor_unico(e.dm->Ketrova, "SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5990").isNull());
  QFile::remove(QDir(carpeta.path()).filePath("F E45.txt"));
  enviar(33, 5990);
  EXPECT_EQ(archivo("F E45.txt"), oro("notas_devolucion_FE45_texto.txt"));

  enviar(41, id_nd7);
  EXPECT_EQ(archivo("NDS7.txt"), oro("notas_debito_NDS7_texto.txt"));
  EXPECT_EQ(archivos(), (QStringList{"F E45.txt", "NDS7.txt"}));

  sql("UPDATE DEVOLUCIONES_VENTAS SET DEVT_REMID = 7 WHERE DEVT_ID = 5991");
  enviar(33, 5991);
  EXPECT_EQ(archivos(), (QStringList{"F E45.txt", "NDS7.txt"}));
  EXPECT_TRUE(mensajes.isEmpty()) << todos().toStdString();
}

// A prefix never chooses where the file goes: "/" and ".." stay inside the folder.
TEST_F(RutaArchivoNota, ElPrefijoNoSaleDeLaCarpeta) {
  sql("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_ARCHFE, AUTO_NUMERO, AUTO_FECHA, AUTO_INICIAL, AUTO_FINAL, "
      "AUTO_TOKENEMP) VALUES (41, '../N', 'SI', '1876', DATE '2026-02-01', '1', '5000', 'archivo-fe')");
  const long long id = nota(true, "../N", "000009", "52987654", "AJUSTE", 100, 19, 19, 119, "NULL", "07:00:00");
  QDir dentro(carpeta.path());
  ASSERT_TRUE(dentro.mkpath("sub"));
  configurar("FACTURACION", "FACTURAS", "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA",
             dentro.filePath("sub"));
  enviar(41, id);
  EXPECT_TRUE(mensajes.isEmpty()) << todos().toStdString();
  EXPECT_EQ(QDir(dentro.filePath("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{"N9.txt"});
  EXPECT_EQ(archivos(), QStringList{});
}

// Nothing is written half-way: a folder that is not there, a character Windows-1252 cannot hold, a number that
// is no integer; a file that was there is kept as it was.
TEST_F(RutaArchivoNota, UnaFallaNoDejaArchivoAMedias) {
  const QString ausente = carpeta.path() + "/no-existe";
  configurar("FACTURACION", "FACTURAS", "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", ausente);
  enviar(33, 5990);
  EXPECT_EQ(mensajes.value(0), "La carpeta \"" + ausente +
                                   "\" del archivo de texto de factura electrónica no existe: no se escribió la Nota "
                                   "Crédito electrónica F-E00000045.");
  EXPECT_FALSE(QFileInfo::exists(ausente));

  configurar("FACTURACION", "FACTURAS", "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", carpeta.path());
  enviar(41, id_nd7);
  const QByteArray antes = archivo("NDS7.txt");
  // The database holds Latin-1, whose control characters 0x80-0x9F Windows-1252 does not have.
  sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_CONC = ? WHERE NDCL_ID = ?",
      {QString::fromUtf8("INTERESES \u0081 30 DÍAS \u008d"), id_nd7});
  mensajes.clear();
  enviar(41, id_nd7);
  EXPECT_EQ(mensajes.value(0), QString::fromUtf8("La Nota débito electrónica NDS-000007 tiene caracteres que no se "
                                                 "pueden escribir en el archivo (Windows-1252): \u0081\u008d. "
                                                 "Corríjalos e imprima de nuevo."));
  EXPECT_EQ(archivo("NDS7.txt"), antes);
  EXPECT_EQ(archivos(), QStringList{"NDS7.txt"});

  // A number that is no integer: said by the sender, nothing written.
  sql("UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_NUMERO = '00A003' WHERE NCCL_ID = ?", {id_nc3});
  clave(42, "NC-S", "SI");
  mensajes.clear();
  enviar(42, id_nc3);
  EXPECT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes.value(0).contains("no es un número entero")) << todos().toStdString();
  EXPECT_EQ(archivos(), QStringList{"NDS7.txt"});
}

// The consumption tax's unit value of a line without quantity is 0, not a division by zero.
TEST_F(RutaArchivoNota, ConsumoSinCantidadDaCero) {
  sql("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_CANT = 0, DVDE_CONSUMO = 100 WHERE DEVT_ID = 5991");
  const QString r = kv::fe::registros_nota(e.dm->Ketrova, 33, 5991, true).texto;
  EXPECT_TRUE(r.contains("\r\nIIM,02,100,COP,,COP,,0,NAR,0\r\n")) << r.toStdString();
  // The installation's debug mode: ENC field 21.
  EXPECT_TRUE(r.startsWith("ENC,NC,900123456,900555777,UBL 2.1,")) << r.toStdString();
  EXPECT_EQ(r.section("\r\n", 0, 0).split(',').value(20), "2");
}

class RutaSftpNota : public RutaArchivoNota {
 protected:
  void SetUp() override {
    if (const QString r = kv::test::ServidorSftpPrueba::no_disponible(); !r.isEmpty()) GTEST_SKIP() << r.toStdString();
    RutaArchivoNota::SetUp();
    sftp = std::make_unique<kv::test::ServidorSftpPrueba>();
  }
  std::unique_ptr<kv::test::ServidorSftpPrueba> sftp;
};

// "CARVAJAL": the record file in the folder and on the server, byte for byte, at every opening; the outcome is
// said; nothing is stored in the note.
TEST_F(RutaSftpNota, SubeElArchivoYLoDice) {
  cuenta_sftp(sftp->cuenta());
  enviar(42, id_nc3);
  const QByteArray registros = oro("notas_credito_NCS3_registros.txt");
  EXPECT_EQ(archivo("NC S3.txt"), registros) << todos().toStdString();
  EXPECT_EQ(sftp->leer("NC S3.txt"), registros);
  EXPECT_EQ(avisos, QStringList{"La Nota Crédito electrónica NC-S000003 se subió a CARVAJAL (NC S3.txt)."});
  EXPECT_TRUE(mensajes.isEmpty()) << todos().toStdString();
  EXPECT_TRUE(
      kv::valor_unico(e.dm->Ketrova, "SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id_nc3})
          .isNull());
  // The next opening writes and uploads again.
  QFile::remove(sftp->carpeta() + "NC S3.txt");
  enviar(42, id_nc3);
  EXPECT_EQ(sftp->leer("NC S3.txt"), registros);
  EXPECT_EQ(avisos.size(), 2);
}

// A refusal is said without the password; the file stays in the folder, nothing reaches the server, the note
// keeps no code. Without an account, or without the folder, nothing is uploaded either.
TEST_F(RutaSftpNota, CadaFallaSeDiceYElArchivoQueda) {
  quint16 cerrado = 0;
  {
    const kv::test::EscuchaTcp t;
    cerrado = t.puerto();
  }
  const QString maquina = "127.0.0.1:" + QString::number(sftp->puerto());
  struct Caso {
    const char* nombre;
    std::function<void(kv::net::CuentaSftp&)> cambio;
    QString dicho;
  };
  const std::vector<Caso> casos = {
      {"llave ajena",
       [](kv::net::CuentaSftp& c) { c.huella = "ssh-ed25519 255 AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE"; },
       "La llave del servidor SFTP " + maquina + " no coincide con la huella configurada"},
      {"clave errada", [](kv::net::CuentaSftp& c) { c.clave = "otra-clave-5521"; },
       "El servidor SFTP " + maquina + " rechazó el usuario o la contraseña"},
      {"carpeta ausente", [&](kv::net::CuentaSftp& c) { c.carpeta = sftp->carpeta() + "IN/"; },
       "La carpeta " + sftp->carpeta() + "IN/ no existe en el servidor SFTP " + maquina + "."},
      {"puerto cerrado", [&](kv::net::CuentaSftp& c) { c.servidor = "127.0.0.1:" + QString::number(cerrado); },
       "No se pudo conectar con el servidor SFTP 127.0.0.1:" + QString::number(cerrado) + "."},
  };
  for (const Caso& caso : casos) {
    kv::net::CuentaSftp c = sftp->cuenta();
    caso.cambio(c);
    cuenta_sftp(c);
    mensajes.clear();
    avisos.clear();
    QFile::remove(QDir(carpeta.path()).filePath("NC S3.txt"));
    enviar(42, id_nc3);
    ASSERT_EQ(mensajes.size(), 1) << caso.nombre << ": " << todos().toStdString();
    EXPECT_TRUE(mensajes[0].startsWith("No se subió la Nota Crédito electrónica NC-S000003 a CARVAJAL: " + caso.dicho))
        << caso.nombre << ": " << mensajes[0].toStdString();
    EXPECT_TRUE(mensajes[0].endsWith("El archivo quedó en " + carpeta.path() +
                                     "/NC S3.txt; se subirá de nuevo al abrir la nota otra vez."))
        << mensajes[0].toStdString();
    EXPECT_FALSE(mensajes[0].contains(sftp->cuenta().clave)) << caso.nombre;
    EXPECT_TRUE(avisos.isEmpty()) << caso.nombre;
    EXPECT_EQ(archivo("NC S3.txt"), oro("notas_credito_NCS3_registros.txt")) << caso.nombre;
    EXPECT_TRUE(sftp->nombres().isEmpty()) << caso.nombre;
  }

  // No account: the file is written, nothing is uploaded, and it says so.
  for (const char* k : {"USUARIO", "CLAVE", "SERVIDOR", "HUELLA", "CARPETA"}) kv::secretos().guardar("CARVAJAL", k, "");
  mensajes.clear();
  QFile::remove(QDir(carpeta.path()).filePath("NC S3.txt"));
  enviar(42, id_nc3);
  EXPECT_EQ(mensajes, QStringList{"No hay una cuenta SFTP de CARVAJAL configurada (sección [CARVAJAL] de "
                                  "secretos.cfg): la Nota Crédito electrónica NC-S000003 quedó en " +
                                  carpeta.path() + "/NC S3.txt y no se subió."});
  EXPECT_EQ(archivo("NC S3.txt"), oro("notas_credito_NCS3_registros.txt"));

  // No local folder: nothing written, nothing uploaded.
  cuenta_sftp(sftp->cuenta());
  configurar("FACTURACION", "FACTURAS", "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA",
             carpeta.path() + "/no-existe");
  mensajes.clear();
  enviar(42, id_nc3);
  EXPECT_TRUE(mensajes.value(0).startsWith("La carpeta")) << todos().toStdString();
  EXPECT_TRUE(sftp->nombres().isEmpty());
  EXPECT_TRUE(
      kv::valor_unico(e.dm->Ketrova, "SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id_nc3})
          .isNull());
}

}  // namespace
