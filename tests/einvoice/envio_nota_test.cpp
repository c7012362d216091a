// The electronic notes' sender on the demo notes: the return DVE 00000001 (id 5700) and the customer notes
// NDE 000001 (debit, own range) and NCE 000001 (credit, through invoice FE 00001234). The gate and the dispatch
// as a table per kind, the provider row, the library through the scripted module (Enviar for the return,
// EnviarCustom for the customer notes) with its answers as a table, the write-back, the return's health block,
// representation and e-mail, a failure at each step, and two desks on the server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"

using kv::fe::ClaseFe;
using kv::fe::Documento;
using kv::fe::Proveedor;

namespace {

// The three kinds use two different gates. The return (33) needs automatico or forzado to be true,
// while the debit and credit notes (41 and 42) pass with both false. Being void or already holding
// a code closes the gate for all three kinds, even when forced, and a referral number in remision
// also closes it for a return.
TEST(ClaseFe, PuertaPorClase) {
  struct Caso {
    int tipo;
    bool anulada;
    const char* codigo;
    const char* remision;
    bool automatico, forzado, esperado;
  };
  // Each refusing row differs from a passing one in a single blocking value, so a failure points
  // at one condition. For example, kind 33 with both switches true still expects false once codigo
  // is "C1", which shows that forcing does not override a stored code.
  const std::vector<Caso> casos = {
      {.tipo = 33,
       .anulada = false,
       .codigo = "",
       .remision = "",
       .automatico = true,
       .forzado = false,
       .esperado = true},
      {.tipo = 33,
       .anulada = false,
       .codigo = "",
       .remision = "",
       .automatico = false,
       .forzado = true,
       .esperado = true},
      {.tipo = 33,
       .anulada = false,
       .codigo = "",
       .remision = "",
       .automatico = false,
       .forzado = false,
       .esperado = false},
      {.tipo = 33,
       .anulada = true,
       .codigo = "",
       .remision = "",
       .automatico = true,
       .forzado = true,
       .esperado = false},
      {.tipo = 33,
       .anulada = false,
       .codigo = "C1",
       .remision = "",
       .automatico = true,
       .forzado = true,
       .esperado = false},
      {.tipo = 33,
       .anulada = false,
       .codigo = "",
       .remision = "RM00000007",
       .automatico = true,
       .forzado = true,
       .esperado = false},
      {.tipo = 41,
       .anulada = false,
       .codigo = "",
       .remision = "",
       .automatico = false,
       .forzado = false,
       .esperado = true},
      {.tipo = 41,
       .anulada = true,
       .codigo = "",
       .remision = "",
       .automatico = false,
       .forzado = false,
       .esperado = false},
      {.tipo = 41,
       .anulada = false,
       .codigo = "C1",
       .remision = "",
       .automatico = false,
       .forzado = false,
       .esperado = false},
      {.tipo = 42,
       .anulada = false,
       .codigo = "",
       .remision = "",
       .automatico = false,
       .forzado = false,
       .esperado = true},
      {.tipo = 42,
       .anulada = true,
       .codigo = "",
       .remision = "",
       .automatico = true,
       .forzado = true,
       .esperado = false},
      {.tipo = 42,
       .anulada = false,
       .codigo = "C1",
       .remision = "",
       .automatico = true,
       .forzado = true,
       .esperado = false},
  };
  for (const Caso& c : casos) {
    Documento n;
    n.existe = true;
    n.anulado = c.anulada;
    n.codigo = c.codigo;
    // clase_documento returns a pointer and it is dereferenced here without a test. That holds
    // because the table uses just the known kinds 33, 41 and 42.
    EXPECT_EQ(kv::fe::debe_enviarse(*kv::fe::clase_documento(c.tipo), n, c.remision, c.automatico, c.forzado),
              c.esperado)
        << c.tipo << " anulada=" << c.anulada << " codigo=" << c.codigo << " remision=" << c.remision
        << " automatico=" << c.automatico << " forzado=" << c.forzado;
  }
  // An unknown kind gives a null pointer rather than a default class, so a caller with an
  // unchecked kind has to test the result before using it.
  EXPECT_EQ(kv::fe::clase_documento(99), nullptr);
}

// The route comes from the provider's key, its credentials and, for some keys, whether the
// document hangs from a remission. An empty or unrecognised key falls back to "LIBRERIA", which
// needs both user and password; an empty result means there is no way to send.
TEST(ClaseFe, RutaPorClave) {
  struct Caso {
    int tipo;
    const char* clave;
    const char* token;
    const char* contrasena;
    bool de_remision;
    const char* esperada;
  };
  // Keys match exactly: "si" and " SI" are not "SI", so they fall to the library instead of
  // failing. A recognised key can do without a password, as CARVAJAL, PLEMSI and FACTURA1 show.
  // With a remission, a return loses SI and CARVAJAL but keeps DISPAPELES, whereas a debit note
  // keeps SI.
  const std::vector<Caso> casos = {
      {.tipo = 33, .clave = "", .token = "u", .contrasena = "p", .de_remision = false, .esperada = "LIBRERIA"},
      {.tipo = 33, .clave = "", .token = "u", .contrasena = "", .de_remision = false, .esperada = ""},
      {.tipo = 33, .clave = "", .token = "", .contrasena = "p", .de_remision = false, .esperada = ""},
      {.tipo = 33, .clave = "si", .token = "u", .contrasena = "p", .de_remision = false, .esperada = "LIBRERIA"},
      {.tipo = 33, .clave = "YABI", .token = "u", .contrasena = "p", .de_remision = false, .esperada = "LIBRERIA"},
      {.tipo = 33, .clave = "SI", .token = "u", .contrasena = "p", .de_remision = false, .esperada = "SI"},
      {.tipo = 33, .clave = "SI", .token = "u", .contrasena = "", .de_remision = true, .esperada = ""},
      {.tipo = 33, .clave = "CARVAJAL", .token = "u", .contrasena = "", .de_remision = true, .esperada = ""},
      {.tipo = 33, .clave = "CARVAJAL", .token = "u", .contrasena = "", .de_remision = false, .esperada = "CARVAJAL"},
      {.tipo = 33,
       .clave = "DISPAPELES",
       .token = "u",
       .contrasena = "p",
       .de_remision = true,
       .esperada = "DISPAPELES"},
      {.tipo = 41, .clave = "PLEMSI", .token = "u", .contrasena = "", .de_remision = false, .esperada = "PLEMSI"},
      {.tipo = 41, .clave = "SI", .token = "u", .contrasena = "p", .de_remision = true, .esperada = "SI"},
      {.tipo = 41, .clave = " SI", .token = "u", .contrasena = "p", .de_remision = false, .esperada = "LIBRERIA"},
      {.tipo = 42,
       .clave = "DIANKETROVA",
       .token = "u",
       .contrasena = "p",
       .de_remision = false,
       .esperada = "DIANKETROVA"},
      {.tipo = 42, .clave = "FACTURA1", .token = "u", .contrasena = "", .de_remision = false, .esperada = "FACTURA1"},
      {.tipo = 42, .clave = "", .token = "u", .contrasena = "p", .de_remision = false, .esperada = "LIBRERIA"},
  };
  for (const Caso& c : casos) {
    Proveedor p;
    p.encontrado = true;
    p.clave = c.clave;
    p.token_fe = c.token;
    p.clave_fe = c.contrasena;
    Documento d;
    // Any text in remid marks the document as coming from a remission; the value 7 has no other
    // role in this table.
    if (c.de_remision) d.remid = "7";
    EXPECT_EQ(kv::fe::ruta_documento(*kv::fe::clase_documento(c.tipo), p, d, false), c.esperada)
        << c.tipo << " clave=" << c.clave << " token=" << c.token << " contrasena=" << c.contrasena;
  }
  // A row without AUTO_TOKENEMP counts as none, whatever its key.
  Proveedor sin_usuario;
  sin_usuario.encontrado = true;
  sin_usuario.clave = "SI";
  EXPECT_EQ(kv::fe::ruta_documento(*kv::fe::clase_documento(41), sin_usuario, Documento{}, false), "");
  // The order of the keys after the library, per kind.
  EXPECT_EQ(kv::fe::clase_documento(33)->orden, (QStringList{"SI", "CARVAJAL", "FACTURA1", "DISPAPELES", "FACTURATECH",
                                                             "PLEMSI", "DATAICO", "DIANKETROVA"}));
  // Compared with the return, PLEMSI moves from sixth place to third and the remaining keys keep
  // their relative order. The lists are compared whole, so adding or moving a key in the code
  // means changing them here too.
  EXPECT_EQ(kv::fe::clase_documento(41)->orden, (QStringList{"SI", "CARVAJAL", "PLEMSI", "FACTURA1", "DISPAPELES",
                                                             "FACTURATECH", "DATAICO", "DIANKETROVA"}));
}

// Common ground for the sending tests: a fresh demo installation, the scripted module in place of
// the provider's library, and collectors for what the sender reports. A test writes the module's
// answer with guion, sends through envio, and then checks three places: the messages, the calls
// the module recorded, and the columns written in the database.
class EnvioNota : public ::testing::Test {
 protected:
  // The installation mode is chosen here because e is built before SetUp runs. The default is
  // embedded; a derived fixture passes the server mode.
  explicit EnvioNota(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    // The connection comes first: the configuration writes, the id lookups and the updates below
    // go through e.dm.
    e.conectar("CAJERO");
    e.dm->modulo = "FACTURACION";
    // The module's path is read from the user's settings file. A test that rewrites this file
    // without the key gets the behaviour of an installation with no module configured.
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    // The scripted module learns its two files from the environment: it appends its calls to the
    // first and takes its answer from the second. Both live in the test's temporary folder, so
    // tests do not see each other's calls.
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
    // The answer for the attachment upload starts unset, so a value left in the process's
    // environment cannot change the outcome of a test that does not script it.
    qunsetenv("KV_FE_ADJUNTO");
    // Automatic sending is on by default, so a return goes out in these tests without being
    // forced. A test of the gate has to switch it off itself.
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", "https://hka.example/ws");
    // The e-mail notice is off here so that the sending tests need no mail server. The mail
    // fixture turns it on again after this SetUp.
    configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "NO");
    // The customer notes' ids are looked up by prefix and number, unlike the return, whose id 5700
    // is fixed.
    id_nd = kv::valor_unico(e.dm->Ketrova,
                            "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDE' AND "
                            "NDCL_NUMERO = '000001'")
                .toLongLong();
    id_nc = kv::valor_unico(e.dm->Ketrova,
                            "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NCE' AND "
                            "NCCL_NUMERO = '000001'")
                .toLongLong();
    // The invoice the credit note refers to goes through the library too.
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa-fe', AUTO_TOKENPSW = 'clave-fe' "
        "WHERE TIDO_COD = 31 AND PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
    // Invoice 62 is the one the credit note falls back to. Giving it a recognisable CUFE lets the
    // tests tell a value taken from the invoice from an empty one.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = 'cufe-fe1234' WHERE FACT_ID = 62");
  }
  // Environment variables belong to the whole process and outlive the fixture, so they are removed
  // here; otherwise a later test would point the module at a deleted temporary folder.
  void TearDown() override {
    qunsetenv("KV_FE_LLAMADAS");
    qunsetenv("KV_FE_GUION");
    qunsetenv("KV_FE_ADJUNTO");
  }
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  // The value is trimmed, so padding does not matter, and a NULL column compares equal to "". The
  // tests use that to check that no code was stored.
  QString valor(const QString& sql, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, sql, p)).trimmed();
  }
  // The row is inserted or updated by module, category and property, so the call works whether or
  // not the demo data already has the setting.
  void configurar(const QString& m, const QString& c, const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {m, c, propiedad, v});
    // The settings are held in memory by dm. Without this reload the sender would go on working
    // with the earlier value.
    e.dm->cargue_configuracion();
  }
  // Opening for writing truncates the file, so each call replaces the earlier script. The script
  // then stays for every later send until it is replaced, and several tests send more than once on
  // one script. The text SIN ARCHIVO stands for a module that leaves no answer file.
  void guion(const QByteArray& respuesta) {
    QFile f(dir.filePath("guion.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(respuesta);
  }
  // Results such as codigo, ruta and nombre_pdf are left in the Envio, so each send gets a new
  // one. The callbacks capture this fixture and forzado is a pointer to its member, so the object
  // must not outlive the test.
  kv::fe::Envio envio(int tipo) {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = tipo;
    // Any kind other than 33 or 41 gets the credit note's id, so adding a new kind means extending
    // this choice as well.
    x.id = tipo == 33 ? 5700 : tipo == 41 ? id_nd : id_nc;
    // The flag goes in by pointer because the sender also clears it. The tests set forzado before
    // sending and read it back afterwards.
    x.forzado = &forzado;
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    // Stands in for the report engine: it records the request as name@layout, for example
    // "P1@DVX", and leaves a small PDF where the sender looks for it. It returns true only if
    // bytes were written, since false means a failed rendering to the sender.
    x.representar = [this](const QString& nombre, const QString& formato, bool) {
      representaciones << nombre + "@" + formato;
      QFile f(e.inst.ruta(nombre + ".PDF"));
      return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 representacion") > 0;
    };
    return x;
  }
  // A missing file gives an empty string, because the module has then recorded no call. Checks
  // that nothing was sent rest on this.
  QString llamadas() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Returns the n-th recorded call of one function, counting from 0: position 0 is the folder the
  // call ran in and the arguments follow from position 1. A call with 16 arguments therefore gives
  // 17 entries.
  QStringList argumentos(const QString& funcion, int n = 0) const {
    const QStringList bloques = llamadas().split("== ", Qt::SkipEmptyParts);
    int i = 0;
    for (const QString& b : bloques) {
      QStringList lineas = b.split('\n');
      // The whole first line is compared, so "Enviar" does not match "EnviarCustom" or
      // "EnviarArchivo". The counter moves only on a matching name, because the second condition
      // is not evaluated after a mismatch.
      if (lineas.value(0) != funcion || i++ != n) continue;
      QStringList r{lineas.value(1)};  // [0] is the current folder
      // The text after the first equals sign is kept whole, so a value may itself contain one.
      // Blank lines are dropped, but an argument with an empty value stays as an empty entry and
      // the positions do not shift.
      for (int k = 2; k < lineas.size(); ++k)
        if (!lineas[k].isEmpty()) r << lineas[k].section('=', 1);
      return r;
    }
    // An unknown function or too high an n gives an empty list. Tests that index the result assert
    // its size first, as reading past the end of a QStringList is not allowed.
    return {};
  }
  // A column name cannot be a bound parameter, so it is put into the SQL text. Pass only literals
  // here.
  QString devolucion(const char* columna) {
    return valor(QString("SELECT %1 FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700").arg(columna));
  }
  // Returns and customer notes work in different trees, each ending in the user's own folder.
  // Blocking one of them therefore leaves the other usable.
  QString carpeta_devolucion() { return e.inst.directorio() + "/Facturacion/1/CAJERO"; }
  QString carpeta_notas() { return e.inst.directorio() + "/Cartera/notas/CAJERO"; }

  kv::test::Entorno e;
  kv::test::CarpetasAjustes ajustes;
  QTemporaryDir dir;
  QStringList mensajes, avisos, representaciones;
  bool forzado = false;
  long long id_nd = 0, id_nc = 0;
};

// The lookup of the provider's row goes in order: the document's own authorisation if it has a
// user, then the row of the invoice it refers to, then none. The CUFE output is filled only when a
// customer note takes the invoice's row.
TEST_F(EnvioNota, ProveedorPropioDeLaFacturaOVacio) {
  const ClaseFe& nd = *kv::fe::clase_documento(41);
  const ClaseFe& nc = *kv::fe::clase_documento(42);
  QString cufe;
  // The debit note's own range, compared as integers ("000001" inside "1"-"5000").
  Documento n = kv::fe::leer_documento(e.dm->Ketrova, nd, id_nd);
  Proveedor p = kv::fe::proveedor_documento(e.dm->Ketrova, nd, n, &cufe);
  EXPECT_EQ(p.token_fe, "demo-empresa");
  EXPECT_TRUE(cufe.isEmpty());
  // A number text compare would miss "00000123" in "1"-"5000".
  ejecutar("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NUMERO = '001230' WHERE NDCL_ID = ?", {id_nd});
  // The document is a snapshot, so it has to be read again after its number changes. As text
  // "001230" sorts before "1", but as an integer 1230 lies within 1 to 5000 and the own range is
  // found.
  n = kv::fe::leer_documento(e.dm->Ketrova, nd, id_nd);
  EXPECT_EQ(kv::fe::proveedor_documento(e.dm->Ketrova, nd, n, &cufe).token_fe, "demo-empresa");
  // The credit note's own row has no user: the invoice's row, with the invoice's CUFE.
  n = kv::fe::leer_documento(e.dm->Ketrova, nc, id_nc);
  p = kv::fe::proveedor_documento(e.dm->Ketrova, nc, n, &cufe);
  EXPECT_EQ(p.token_fe, "empresa-fe");
  EXPECT_EQ(p.clave_fe, "clave-fe");
  EXPECT_EQ(cufe, "cufe-fe1234");
  // The return asks for its representation on its own row only, and reads no CUFE.
  const ClaseFe& dv = *kv::fe::clase_documento(33);
  // Both the invoice's row (31) and the return's row (33) ask for a representation. With both set,
  // the empty value further down proves that the invoice's setting is not inherited, rather than
  // being merely absent.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_REPGRA = 'S' WHERE TIDO_COD IN (31, 33)");
  // The variable still holds the invoice's CUFE from the credit note; without clearing it, the
  // check that a return reads none would fail.
  cufe.clear();
  n = kv::fe::leer_documento(e.dm->Ketrova, dv, 5700);
  EXPECT_EQ(kv::fe::proveedor_documento(e.dm->Ketrova, dv, n, &cufe).repgra_fe, "S");
  EXPECT_TRUE(cufe.isEmpty());
  // Without a user on its own row the return borrows the invoice's credentials, but repgra_fe
  // comes back empty although row 31 says S.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = NULL WHERE TIDO_COD = 33");
  p = kv::fe::proveedor_documento(e.dm->Ketrova, dv, n, &cufe);
  EXPECT_EQ(p.token_fe, "empresa-fe");
  EXPECT_EQ(p.repgra_fe, "");
  // No own row and no invoice: none.
  ejecutar("UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_FACTELE = NULL WHERE NCCL_ID = ?", {id_nc});
  n = kv::fe::leer_documento(e.dm->Ketrova, nc, id_nc);
  EXPECT_FALSE(kv::fe::proveedor_documento(e.dm->Ketrova, nc, n, &cufe).encontrado);
}

// Follows one accepted return from the module's answer to the stored columns, and then back
// through the arguments the module received.
TEST_F(EnvioNota, DevolucionPorLaLibreriaGuardaCodigoFechaYEstado) {
  // The Part's line: blanks in the date, contingency, validated, the provider's PDF name.
  guion("x|201|DVE1|C1|2024-01-31 10:20:30|a|b|c|d|1|P1\r\n");
  const QString antes = QDir::currentPath();
  forzado = true;
  auto x = envio(33);
  kv::fe::enviar(x);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(x.ruta, "LIBRERIA");
  EXPECT_EQ(x.codigo, "C1");
  EXPECT_EQ(x.nombre_pdf, "P1");
  // Forcing lasts for one send: the sender resets the caller's flag, so the next opening is not
  // forced by accident.
  EXPECT_FALSE(forzado);
  EXPECT_EQ(devolucion("DEVT_NRONCE"), "C1");
  EXPECT_EQ(devolucion("DEVT_FECHADIAN"), "2024-01-31 10:20:30");
  // An answer with status 201 stores 99 here; the 200 answer of the next test stores 0.
  EXPECT_EQ(devolucion("DEVT_ESTADO"), "99");
  // Enviar ran in the private folder; the process's folder never changed.
  EXPECT_EQ(QDir::currentPath(), antes);
  const QStringList a = argumentos("Enviar");
  ASSERT_EQ(a.size(), 17) << llamadas().toStdString();
  // Both sides are made canonical because the temporary folder may be reached through a symbolic
  // link, and the two spellings would then differ as text.
  EXPECT_EQ(QDir(a[0]).canonicalPath(), QDir(carpeta_devolucion()).canonicalPath());
  // The working folder must be open to its owner alone. The first check needs all three owner bits
  // together; the second fails if even one group or other bit is set.
  const QFile::Permissions p = QFileInfo(carpeta_devolucion()).permissions();
  EXPECT_TRUE(p.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                    QFile::ExeOther));
  // The address is the one on the return's own authorisation row, not the one SetUp wrote in the
  // configuration.
  EXPECT_EQ(a[1], "https://127.0.0.1:9443/hka");
  EXPECT_EQ(a[2], "demo-empresa");
  EXPECT_EQ(a[3], "demo-clave");
  EXPECT_TRUE(a[4].startsWith("01|2|13|52987654|")) << a[4].toStdString();
  // The number goes out without its leading zeros, so DVE 00000001 becomes DVE1, which is also the
  // form the answer is matched against. The invoice reference keeps its zeros. The amounts agree:
  // 3000.00 plus 570.00 of tax gives 3570.00.
  EXPECT_TRUE(a[5].startsWith("02|DVE1|DVE|1|2026-12-16|2026-12-16|COP|1|3000.00|570.00|3570.00|FE00001234|"))
      << a[5].toStdString();
  EXPECT_TRUE(a[6].contains("%%04|18764000005700|")) << a[6].toStdString();
  // The tax record is the rate, the base and the amount: 19% of 3000.00 is 570.00. The percent
  // sign closes the record and is not part of the amount.
  EXPECT_EQ(a[9], "08|01|19.00|3000.00|570.00%");
  EXPECT_TRUE(a[13].startsWith("13|1|2001|")) << a[13].toStdString();
  EXPECT_EQ(a[14], "0");
  // With no health data the block is still passed, as bare separators, so the argument count does
  // not change.
  EXPECT_EQ(a[15], "%%%%%");
  EXPECT_EQ(a[16], "1");
  EXPECT_TRUE(argumentos("EnviarCustom").isEmpty());
}

TEST_F(EnvioNota, DevolucionDeVariasLineasYBloqueDeSalud) {
  // A second valid line with quantity 2 at 100 and no tax, so its record must total 200.00.
  ejecutar(
      "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, DVDE_DESC, BODE_COD, DVDE_CANT, "
      "DVDE_PRUNIT, DVDE_IVAPORC, DVDE_IVAMONTO) VALUES (5700, 2, '2001', 'SEGUNDA', '01', 2, 100, 0, 0)");
  // The third line is void. Its description is a word found nowhere else in the detail, so one
  // search is enough to show that it was left out.
  ejecutar(
      "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, DVDE_DESC, BODE_COD, DVDE_CANT, "
      "DVDE_PRUNIT, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_ANULADO) VALUES (5700, 3, '2001', 'ANULADA', '01', 1, 9, 0, 0, "
      "'S')");
  // The referenced invoice is of the health sector.
  ejecutar(
      "UPDATE FACTURAS SET FACT_TIPOFE = '2', FACT_DETCLINOM = 'PACIENTE', FACT_DETCLIDIR = 'CL 1' WHERE FACT_ID = 62");
  ejecutar(
      "INSERT INTO FACTURAS_SALUD (FACT_ID, FASS_TIPOOPER, FASS_PRESTADOR, FASS_MODPAGO, FASS_FECINI) "
      "VALUES (62, 'SS-CUFE', 'PR1', '04', DATE '2026-12-01')");
  guion("x|200|DVE1|C2|2026-12-16 11:00:00|||||1|\n");
  auto x = envio(33);
  kv::fe::enviar(x);
  EXPECT_EQ(devolucion("DEVT_NRONCE"), "C2");
  EXPECT_EQ(devolucion("DEVT_ESTADO"), "0");
  const QStringList a = argumentos("Enviar");
  ASSERT_EQ(a.size(), 17);
  // Every line's record joined without separator, the void one left out.
  EXPECT_TRUE(a[13].startsWith("13|1|2001|")) << a[13].toStdString();
  // The percent sign before the 13 closes the first line's record, so this match also checks that
  // the two lines follow each other directly. The item number 2 is the line's own, and 2.00 times
  // 100.00 gives 200.00.
  EXPECT_TRUE(a[13].contains("%13|2|2001|SEGUNDA|94|2.00|100.00|0.00|0.00|0.00|200.00%")) << a[13].toStdString();
  EXPECT_FALSE(a[13].contains("ANULADA"));
  // The health data comes from the referenced invoice, as the return has none of its own: the
  // operation type, the patient and the address come from invoice 62 and its FACTURAS_SALUD row.
  EXPECT_TRUE(a[15].startsWith("06|13|SS-CUFE|2%ID06A|PACIENTE||||CL 1|CL|||||||ES|CL 1||||169|||||||||%%06B|1|PR1%"))
      << a[15].toStdString();
  // The payment mode 04 lands under key 9, while a key with no value, such as 10, is still written
  // with an empty field instead of being skipped.
  EXPECT_TRUE(a[15].contains("06B|9|04%06B|10||%")) << a[15].toStdString();
  EXPECT_TRUE(a[15].endsWith("06B|21||%%06C|||||||")) << a[15].toStdString();
}

// Shows how the two families read the same kind of answer. A return stops at a first line for
// another document even if its own follows. A customer note skips other documents' lines and takes
// its own, and it complains about another document only if its own never appears.
TEST_F(EnvioNota, RespuestasDeLaLibreriaComoTabla) {
  struct Caso {
    const char* nombre;
    int tipo;
    QByteArray respuesta;
    QStringList esperados;
    QString codigo;
  };
  const QString no_aprobada =
      "Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede ser una intermitencia en la "
      "comunicación, reintente en un momento.";
  // In the row "400 y luego 200" the refused line is reported with its blanks turned into
  // underscores, and the accepted line after it still gives code CD1, so a message does not imply
  // an empty code. An accepted line with no code stores nothing and says nothing.
  const std::vector<Caso> casos = {
      {.nombre = "devolución: otro documento",
       .tipo = 33,
       .respuesta = "x|200|DVE9|C9|2026-12-16 10:00:00|||||1|\nx|200|DVE1|C1|2026-12-16 10:00:00|||||1|\n",
       .esperados =
           {"La Nota Crédito electrónica DVE00000001 no quedó enviada: la respuesta del proveedor es de la devolución "
            "DVE9, no de la enviada (DVE1); no se guardó su CUDE."},
       .codigo = ""},
      {.nombre = "devolución: no validada",
       .tipo = 33,
       .respuesta = "x|200|DVE1|C1|2026-12-16 10:00:00|||||0|\n",
       .esperados = {no_aprobada},
       .codigo = ""},
      {.nombre = "devolución: rechazada",
       .tipo = 33,
       .respuesta = "x|400|DVE1|Error de esquema\n",
       .esperados = {"Error enviando nota crédito electrónica:400"},
       .codigo = ""},
      {.nombre = "devolución: sin archivo",
       .tipo = 33,
       .respuesta = "SIN ARCHIVO",
       .esperados = {"Error enviando la Nota Crédito electrónica DVE00000001"},
       .codigo = ""},
      {.nombre = "débito: 400 y luego 200",
       .tipo = 41,
       .respuesta = "x|400|NDE1|Sin firma\nx|200|NDE1|CD1|||||||\n",
       .esperados = {"Error enviando nota débito electrónica:x|400|NDE1|Sin_firma"},
       .codigo = "CD1"},
      {.nombre = "débito: otro documento y luego el suyo",
       .tipo = 41,
       .respuesta = "x|200|NDE2|CD9\nx|200|NDE1|CD1\n",
       .esperados = {},
       .codigo = "CD1"},
      {.nombre = "débito: aceptada sin código",
       .tipo = 41,
       .respuesta = "x|200|NDE1|\n",
       .esperados = {},
       .codigo = ""},
      {.nombre = "débito: sin archivo",
       .tipo = 41,
       .respuesta = "SIN ARCHIVO",
       .esperados = {"Error enviando la Nota débito electrónica NDE000001"},
       .codigo = ""},
      {.nombre = "crédito: solo otro documento",
       .tipo = 42,
       .respuesta = "x|200|NCE7|CC7\n",
       .esperados =
           {"La Nota Crédito electrónica NCE000001 no quedó enviada: la respuesta del proveedor es de la nota crédito "
            "NCE7, no de la enviada (NCE1); no se guardó su CUDE."},
       .codigo = ""},
      {.nombre = "crédito: aceptada", .tipo = 42, .respuesta = "x|201|NCE1|CC1\n", .esperados = {}, .codigo = "CC1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The rows share one database and a note with a code is not sent again, so the codes are
    // cleared before each case. Without this, every case after the first success of its kind would
    // stop at the gate.
    ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 5700");
    ejecutar("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = NULL, NDCL_CUFE = NULL WHERE NDCL_ID = ?", {id_nd});
    ejecutar("UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_NRONCE = NULL, NCCL_CUFE = NULL WHERE NCCL_ID = ?", {id_nc});
    mensajes.clear();
    guion(c.respuesta);
    auto x = envio(c.tipo);
    kv::fe::enviar(x);
    EXPECT_EQ(mensajes, c.esperados);
    EXPECT_EQ(x.codigo, c.codigo);
    const QString guardado = c.tipo == 33 ? devolucion("DEVT_NRONCE")
                             : c.tipo == 41
                                 ? valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id_nd})
                                 : valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id_nc});
    // The stored column must agree with the code the caller is given. On the failing rows both
    // must be empty.
    EXPECT_EQ(guardado, c.codigo);
  }
  // The credit note went through its invoice's row: the URL of configuration, the invoice's CUFE beside the code,
  // its answer file named after it in the receivables' private folder.
  EXPECT_EQ(valor("SELECT NCCL_CUFE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id_nc}), "cufe-fe1234");
  // Index 5 is the last credit note: the table makes four EnviarCustom calls for debit notes and
  // two for credit notes, while the returns go through Enviar and do not count. Inserting a
  // customer note row above shifts this index.
  const QStringList a = argumentos("EnviarCustom", 5);
  // EnviarCustom takes one argument more than Enviar, so the list has 18 entries with the folder:
  // the name of the answer file is passed at position 16.
  ASSERT_EQ(a.size(), 18) << llamadas().toStdString();
  EXPECT_EQ(QDir(a[0]).canonicalPath(), QDir(carpeta_notas()).canonicalPath());
  EXPECT_EQ(a[1], "https://hka.example/ws");
  EXPECT_EQ(a[2], "empresa-fe");
  // The invoice's CUFE follows its number, unlike in a return's record. The amounts are 500.00
  // plus 19% tax of 95.00, giving 595.00.
  EXPECT_TRUE(a[5].startsWith("02|NCE1|NCE|1|2026-12-17|2026-12-17|COP|1|500.00|95.00|595.00|FE00001234|cufe-fe1234|"))
      << a[5].toStdString();
  EXPECT_EQ(a[13], "13|1||DESCUENTO COMERCIAL FE 00001234|94|1.00|500.00|0.00|19.00|95.00|500.00%");
  EXPECT_EQ(a[14], "0");
  EXPECT_EQ(a[15], "%%%%%");
  EXPECT_EQ(a[16], "NCE1.txt");
  // The debit note on its own row: its URL, no CUFE.
  EXPECT_EQ(argumentos("EnviarCustom", 0).value(1), "https://127.0.0.1:9443/hka");
  EXPECT_EQ(valor("SELECT NDCL_CUFE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id_nd}), "");
}

TEST_F(EnvioNota, NotaConCodigoNoSeEnviaDeNuevo) {
  // Once its code is stored, a second opening sends nothing and keeps the code.
  guion("x|200|NDE1|CD1\n");
  auto x = envio(41);
  kv::fe::enviar(x);
  ASSERT_EQ(x.codigo, "CD1");
  // A new Envio stands for the second opening. Its code can only come from the database, and its
  // empty ruta shows that the sender stopped before choosing a way to send.
  auto y = envio(41);
  kv::fe::enviar(y);
  EXPECT_EQ(llamadas().count("== EnviarCustom"), 1);  // a note with its code is not sent again
  EXPECT_EQ(y.codigo, "CD1");
  EXPECT_TRUE(y.ruta.isEmpty());
}

// Runs the reasons for not sending in one database. Some are silent, as they are normal states of
// a document; a missing address or a number that is not an integer is told to the user. In each
// case no code results and the module is not called.
TEST_F(EnvioNota, SinEnvioNadaCambia) {
  struct Caso {
    const char* nombre;
    int tipo;
    bool forzado;
    QStringList preparacion, deshacer;
    QStringList mensajes, avisos;
  };
  // The placeholder takes SI or NO, so the same statement switches automatic sending off for one
  // case and back on afterwards.
  const QString automatico =
      "UPDATE CONFIGURACION SET CONF_VALOR = '%1' WHERE CONF_PROPIEDAD = "
      "'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR'";
  // Each case prepares its state and undoes it, so that the next one starts from a document that
  // could be sent. A new case has to leave nothing behind that would stop a later one for a
  // different reason.
  const std::vector<Caso> casos = {
      {.nombre = "devolución anulada",
       .tipo = 33,
       .forzado = true,
       .preparacion = {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_ANULADO = 'S' WHERE DEVT_ID = 5700"},
       .deshacer = {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_ANULADO = 'N' WHERE DEVT_ID = 5700"},
       .mensajes = {},
       .avisos = {}},
      {.nombre = "envío automático apagado, sin forzar",
       .tipo = 33,
       .forzado = false,
       .preparacion = {automatico.arg("NO")},
       .deshacer = {automatico.arg("SI")},
       .mensajes = {},
       .avisos = {}},
      {.nombre = "devolución de una remisión con clave SI",
       .tipo = 33,
       .forzado = true,
       .preparacion = {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_REMID = 7 WHERE DEVT_ID = 5700",
                       "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'SI' WHERE TIDO_COD = 33"},
       .deshacer = {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_REMID = NULL WHERE DEVT_ID = 5700",
                    "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL WHERE TIDO_COD = 33"},
       .mensajes = {},
       .avisos = {}},
      {.nombre = "ruta web sin dirección",
       .tipo = 41,
       .forzado = false,
       .preparacion = {"UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'PLEMSI', AUTO_URL = NULL WHERE PREF_PRE = 'NDE'"},
       .deshacer = {"UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_URL = 'https://127.0.0.1:9443/hka' WHERE "
                    "PREF_PRE = 'NDE'"},
       .mensajes = {"La Nota débito electrónica NDE000001 no se envió: falta la dirección del proveedor PLEMSI en la "
                    "autorización de numeración."},
       .avisos = {}},
      {.nombre = "sin usuario del proveedor ni factura",
       .tipo = 41,
       .forzado = false,
       .preparacion = {"UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = '' WHERE TIDO_COD = 41",
                       "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FACTELE = NULL WHERE PREF_PRE = 'NDE'"},
       .deshacer = {"UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'demo-empresa' WHERE TIDO_COD = 41"},
       .mensajes = {},
       .avisos = {}},
      {.nombre = "número que no es entero",
       .tipo = 42,
       .forzado = false,
       .preparacion = {"UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_NUMERO = '00A001' WHERE PREF_PRE = 'NCE' AND "
                       "NCCL_NUMERO = '000001'"},
       .deshacer = {"UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_NUMERO = '000001' WHERE PREF_PRE = 'NCE' AND NCCL_NUMERO = "
                    "'00A001'"},
       .mensajes =
           {"El número 00A001 de la nota crédito NCE no es un número entero: no se envía como nota electrónica."},
       .avisos = {}},
  };
  // The script would accept any of the three documents. If a case wrongly reached the module, a
  // code would appear and the checks would fail, instead of the error being hidden by a refused
  // answer.
  guion("x|200|DVE1|C1|2026-12-16 10:00:00|||||1|\nx|200|NDE1|C1\nx|200|NCE1|C1\n");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const QString& sql : c.preparacion) ejecutar(sql);
    // These statements go through plain ejecutar, which does not reload the settings, so the
    // configuration is read again by hand here and after the undo.
    e.dm->cargue_configuracion();
    mensajes.clear();
    avisos.clear();
    forzado = c.forzado;
    auto x = envio(c.tipo);
    kv::fe::enviar(x);
    EXPECT_EQ(mensajes, c.mensajes);
    EXPECT_EQ(avisos, c.avisos);
    EXPECT_TRUE(x.codigo.isEmpty());
    EXPECT_FALSE(forzado);  // cleared on every path
    for (const QString& sql : c.deshacer) ejecutar(sql);
    e.dm->cargue_configuracion();
  }
  // Checked once after the loop, since the record accumulates calls: an empty file covers all the
  // cases together.
  EXPECT_TRUE(llamadas().isEmpty()) << llamadas().toStdString();
  // Without the module: told, nothing stored.
  ajustes.escribir(ajustes.usuario, "[General]\n");
  // Uses the credit note, whose number the last case has restored, so the missing module is the
  // one thing that stops it.
  mensajes.clear();
  auto x = envio(42);
  kv::fe::enviar(x);
  EXPECT_EQ(
      mensajes,
      QStringList{"No se ha configurado el módulo del proveedor de factura electrónica (ModuloFacturaElectronica)."});
  EXPECT_EQ(valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id_nc}), "");
}

TEST_F(EnvioNota, RespuestaViejaYCarpetaQueNoSePuedeCrear) {
  // An accepted answer left by an earlier call is removed before the call: a module that answers nothing stores
  // nothing.
  ASSERT_TRUE(QDir().mkpath(carpeta_devolucion()));
  {
    // Puts a valid accepted answer for this same return where the library leaves its result. If
    // the sender did not delete it first, it would read the code VIEJO as the answer to a call
    // that produced nothing.
    QFile viejo(carpeta_devolucion() + "/hkafact21fresult.txt");
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("x|200|DVE1|VIEJO|2026-12-01 10:00:00|||||1|\n");
  }
  guion("SIN ARCHIVO");
  auto x = envio(33);
  kv::fe::enviar(x);
  EXPECT_EQ(mensajes, QStringList{"Error enviando la Nota Crédito electrónica DVE00000001"});
  EXPECT_EQ(devolucion("DEVT_NRONCE"), "");
  // The receivables' folder is a file: told, nothing sent, nothing stored.
  QFile cartera(e.inst.directorio() + "/Cartera");
  // Creating a plain file named Cartera makes it impossible to create the folders below it, on any
  // platform and whatever the user's rights.
  ASSERT_TRUE(cartera.open(QIODevice::WriteOnly));
  cartera.close();
  mensajes.clear();
  guion("x|200|NDE1|CD1\n");
  auto y = envio(41);
  kv::fe::enviar(y);
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].startsWith("Error creando la carpeta de trabajo de la Nota débito electrónica NDE000001 "))
      << mensajes[0].toStdString();
  EXPECT_TRUE(mensajes[0].contains("Cartera")) << mensajes[0].toStdString();
  EXPECT_EQ(llamadas().count("== EnviarCustom"), 0);
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id_nd}), "");
}

TEST_F(EnvioNota, FallaDeEscrituraNombraElCodigo) {
  // A code of 130 characters makes the database refuse the update, so the failure falls after the
  // provider has accepted the note.
  const QString largo(130, 'A');
  guion("x|200|NDE1|" + largo.toUtf8() + "\n");
  auto x = envio(41);
  kv::fe::enviar(x);
  ASSERT_EQ(mensajes.size(), 1);
  // By this time the provider has the note and the code exists nowhere else, so the message must
  // carry it in full for the user to recover it.
  EXPECT_TRUE(mensajes[0].startsWith("La Nota débito electrónica NDE000001 fue aceptada por el proveedor con el CUDE " +
                                     largo + ", pero no se pudo guardar:"))
      << mensajes[0].toStdString();
  EXPECT_TRUE(x.codigo.isEmpty());
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id_nd}), "");
  // The row that marks the note as being sent must go even when the write fails. If it stayed,
  // later attempts would be told that another desk is sending the note.
  EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTAS_ENVIO_FE"), "0");
}

// Takes the representation through four sends of the same return: no layout, a layout, a refused
// upload and a failed rendering. In all of them the code is stored, because the document is
// already accepted when the representation is handled.
TEST_F(EnvioNota, RepresentacionConYSinFormato) {
  // The return's prefix without the layout of its own the demo gives it.
  ejecutar("DELETE FROM FORMATOS WHERE TIDO_COD = 33 AND PREF_PRE = 'DVE'");
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_REPGRA = 'S' WHERE TIDO_COD = 33");
  configurar("FACTURACION", "FACTURAS", "GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
  configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA",
             "https://hka.example/adj");
  ejecutar("UPDATE TERCEROS SET TERC_EMAILFE = 'fe@cliente.co' WHERE TERC_NIT = '52987654'");
  // No layout of type 33: nothing rendered, nothing uploaded, the code stored.
  guion("x|200|DVE1|C1|2026-12-16 10:00:00|||||1|../P1\n");
  auto x = envio(33);
  kv::fe::enviar(x);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_TRUE(representaciones.isEmpty());
  EXPECT_TRUE(argumentos("EnviarArchivo").isEmpty());
  EXPECT_EQ(devolucion("DEVT_NRONCE"), "C1");
  const QStringList a = argumentos("Enviar");
  // The request for a representation reaches the provider as 11 even though there is no layout to
  // render; compare the 0 sent when the row does not ask for one.
  EXPECT_EQ(a.value(14), "11");
  // A layout named by the prefix's FORM_PREFFE: rendered under the provider's (safe) name, kept, uploaded, removed.
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 5700");
  // RDB$DATABASE is Firebird's one-row table, used to insert constants. The layout belongs to
  // prefix DVX and reaches the return only through FORM_PREFFE = DVE.
  ejecutar(
      "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_PREFFE, FORM_NROITEMS) SELECT 33, 'DVX', 'DVE', 10 FROM "
      "RDB$DATABASE");
  auto y = envio(33);
  kv::fe::enviar(y);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  // The provider answered with "../P1". The folder part is dropped before the name is used, so the
  // file is written inside the installation, and the layout is the one found for DVX.
  EXPECT_EQ(representaciones, QStringList{"P1@DVX"});
  // Comparing the size in bytes shows that the file's content was stored in the row, not its name
  // or path.
  EXPECT_EQ(valor("SELECT OCTET_LENGTH(DEVT_REPGRA) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700"),
            QString::number(QByteArray("%PDF-1.4 representacion").size()));
  const QStringList s = argumentos("EnviarArchivo");
  // The upload has 11 arguments, which with the folder gives 12 entries.
  ASSERT_EQ(s.size(), 12) << llamadas().toStdString();
  EXPECT_EQ(s[1], "https://hka.example/adj");
  EXPECT_EQ(s[4], "DVE1");
  EXPECT_EQ(s[5], "1");
  EXPECT_EQ(s[7], "P1");
  EXPECT_EQ(s[8], "1");
  EXPECT_EQ(s[9], "fe@cliente.co");
  EXPECT_EQ(s[10], e.inst.ruta("P1.PDF"));
  EXPECT_FALSE(QFile::exists(e.inst.ruta("P1.PDF")));
  // A refused upload is told and does not undo the code; a failed rendering is told.
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 5700");
  // This variable scripts the answer to EnviarArchivo alone; the answer to Enviar still comes from
  // guion.txt and is accepted.
  qputenv("KV_FE_ADJUNTO", "0|400|NO");
  auto z = envio(33);
  kv::fe::enviar(z);
  EXPECT_EQ(mensajes, QStringList{"Error enviando la representación gráfica personalizada."});
  EXPECT_EQ(devolucion("DEVT_NRONCE"), "C1");
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 5700");
  mensajes.clear();
  auto w = envio(33);
  // Replaces the fixture's callback with one that fails. The sender must then report the rendering
  // and not go on to the upload, which is still scripted to be refused and would add a second
  // message.
  w.representar = [](const QString&, const QString&, bool) { return false; };
  kv::fe::enviar(w);
  EXPECT_EQ(mensajes, QStringList{"No se pudo generar la representación gráfica P1."});
  EXPECT_EQ(devolucion("DEVT_NRONCE"), "C1");
}

// The return's mail after its send, on the local SMTP peer with STARTTLS.
class CorreoDevolucion : public EnvioNota {
 protected:
  // The base SetUp has to run first: it opens the connection and sets the mail notice to NO, which
  // is changed to SI below. In the other order the notice would end up off.
  void SetUp() override {
    EnvioNota::SetUp();
    // The local mail server presents a certificate of the test authority, so the authority is
    // installed where the program looks for it; otherwise the STARTTLS handshake would be refused.
    kv::test::instalar_ca(e.dm->diraplicacion());
    configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "SI");
    // The port is taken from the running server, as it is not known beforehand. The server is a
    // member, so it already exists when SetUp runs.
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
    configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS",
               "archivo@empresa.co");
    configurar("FACTURACION", "GENERAL", "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR", "SI");
    ejecutar(
        "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
        "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
    // The mail password is saved through the program's own function, which also takes the user's
    // login password, and not by a plain update. It must match the one given to the server below.
    kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
    ejecutar("UPDATE TERCEROS SET TERC_EMAIL = 'mf@cliente.co' WHERE TERC_NIT = '52987654'");
    ejecutar("UPDATE VENDEDORES SET VEND_EMAIL = NULL WHERE VEND_COD = 1");
    // A void return does not go to the provider but is still mailed, so these tests look at the
    // mail alone and need no script for the module.
    ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_ANULADO = 'S' WHERE DEVT_ID = 5700");
  }
  // Adds what the mail needs to the common Envio: the total quoted in the text and the callback
  // that renders the attachment and returns its path. An empty path means that it could not be
  // made.
  kv::fe::Envio con_pdf() {
    auto x = envio(33);
    x.total = kv::Decimal(3570);
    x.pdf_correo = [this] {
      ++pdfs;
      const QString ruta = e.inst.ruta("Devolucion No DVE00000001.PDF");
      if (QFile::exists(ruta)) return QString();  // an old file must be gone before the rendering
      QFile f(ruta);
      return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 devolucion") > 0 ? ruta : QString();
    };
    return x;
  }
  kv::test::ServidorSmtpPrueba smtp{kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521"};
  int pdfs = 0;
};

TEST_F(CorreoDevolucion, SeEnviaAlAbrirAunqueEsteAnulada) {
  // Leaves an old PDF under the very name of the attachment. The callback refuses to work while it
  // exists, so the mail arrives only if the sender removed it first.
  QFile viejo(e.inst.ruta("Devolucion No DVE00000001.PDF"));
  ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
  viejo.write("viejo");
  viejo.close();
  auto x = con_pdf();
  kv::fe::enviar(x);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  const auto m = smtp.mensajes();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]["to"].toString(), "mf@cliente.co");
  EXPECT_EQ(m[0]["cc"].toString(), "archivo@empresa.co");  // the salesperson has no address
  EXPECT_EQ(m[0]["subject"].toString(), "DISTRIBUIDORA KETROVA DEMO S.A.S.-DEVOLUCION No DVE00000001");
  // The total of 3570 is written with a thousands comma. The comparison ends at the first decimal,
  // so it does not fix how many decimals follow.
  EXPECT_TRUE(m[0]["cuerpo"].toString().startsWith("Adjunto devolución expedida a su nombre por valor de 3,570.0"))
      << m[0]["cuerpo"].toString().toStdString();
  const QJsonArray adjuntos = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  // The decoded bytes are those of the new rendering; the old file contained other text.
  EXPECT_EQ(QByteArray::fromBase64(adjuntos[0]["datos"].toString().toLatin1()), "%PDF-1.4 devolucion");
  EXPECT_TRUE(llamadas().isEmpty());  // void: not sent to the provider
}

TEST_F(CorreoDevolucion, FallasDelCorreo) {
  struct Caso {
    const char* nombre;
    const char* preparacion;
    QStringList esperados;
  };
  // The first three cases give the user a reason. The last is silent: a customer whose NIT belongs
  // to a point of sale gets no mail, and that is not an error.
  const std::vector<Caso> casos = {
      {.nombre = "cliente sin correo",
       .preparacion = "UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '52987654'",
       .esperados =
           {"El cliente 52987654 no tiene correo electrónico: Debe configurar una cuenta de correo para el usuario."}},
      {.nombre = "usuario sin cuenta",
       .preparacion = "UPDATE USUARIO SET USER_MAILSERVER = NULL WHERE USER_COD = 'CAJERO'",
       .esperados = {"Debe configurar una cuenta de correo para el usuario."}},
      {.nombre = "puerto que no es número",
       .preparacion = "UPDATE CONFIGURACION SET CONF_VALOR = 'x25' WHERE CONF_PROPIEDAD = "
                      "'PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO'",
       .esperados = {"El valor de la configuración PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO no es un número de "
                     "puerto válido."}},
      {.nombre = "cliente de un punto de venta",
       .preparacion = "UPDATE PUNTO_VENTA SET TERC_NIT = '52987654' WHERE PTVT_ID = 2",
       .esperados = {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString puerto = QString::number(smtp.puerto());
    ejecutar(c.preparacion);
    e.dm->cargue_configuracion();
    mensajes.clear();
    auto x = con_pdf();
    kv::fe::enviar(x);
    EXPECT_EQ(mensajes, c.esperados);
    // Every setting the table touches is restored after each case, whichever one it changed, so a
    // new case that alters something else needs its own line here.
    ejecutar("UPDATE TERCEROS SET TERC_EMAIL = 'mf@cliente.co' WHERE TERC_NIT = '52987654'");
    ejecutar("UPDATE USUARIO SET USER_MAILSERVER = '127.0.0.1' WHERE USER_COD = 'CAJERO'");
    ejecutar("UPDATE PUNTO_VENTA SET TERC_NIT = NULL");
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", puerto);
  }
  // The conditions are checked before the PDF is rendered, so a mail that cannot go out costs no
  // rendering and leaves no file.
  EXPECT_EQ(pdfs, 0);
  EXPECT_TRUE(smtp.mensajes().empty());
}

// Two desks on the server open one unsent note: while one sends, the other is told and sends nothing.
class EnvioNotaServidor : public EnvioNota {
 protected:
  EnvioNotaServidor() : EnvioNota(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // The server requirement is checked before the base SetUp, which opens the connection.
    KV_REQUIERE_SERVIDOR();
    EnvioNota::SetUp();
  }
};

TEST_F(EnvioNotaServidor, DosEquiposUnEnvio) {
  // A second connection to the same company plays the other desk. Its changes reach the sender
  // through the database, as they would from another computer.
  kv::Attachment otro;
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  // The row in NOTAS_ENVIO_FE is the claim on a note, identified by kind and id. The user written
  // in it is ADMIN, different from the one connected, so the message below shows that the name
  // comes from the row.
  kv::ejecutar(otro, "INSERT INTO NOTAS_ENVIO_FE (TIDO_COD, NOTA_ID, FEEN_USUARIO) VALUES (41, ?, 'ADMIN')", {id_nd});
  guion("x|200|NDE1|CD1\n");
  auto x = envio(41);
  kv::fe::enviar(x);
  EXPECT_EQ(mensajes, QStringList{"La Nota débito electrónica NDE000001 se está enviando desde otro equipo (ADMIN); "
                                  "no se envía de nuevo."});
  EXPECT_TRUE(llamadas().isEmpty());
  // The other desk stored its code and left: this one reads it and sends nothing.
  kv::ejecutar(otro, "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = 'CD0' WHERE NDCL_ID = ?", {id_nd});
  // The code is stored before the claim is removed. In the reverse order there would be a moment
  // with neither claim nor code, in which the other desk could send the note a second time.
  kv::ejecutar(otro, "DELETE FROM NOTAS_ENVIO_FE");
  mensajes.clear();
  auto y = envio(41);
  kv::fe::enviar(y);
  EXPECT_TRUE(mensajes.isEmpty());
  // The script would have answered CD1, so CD0 can only be the code the other desk stored.
  EXPECT_EQ(y.codigo, "CD0");
  EXPECT_TRUE(llamadas().isEmpty());
}

}  // namespace
