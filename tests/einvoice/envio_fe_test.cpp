// The electronic invoice's submission on the demo invoice FE00001234 (id 62): the route each provider row
// names, the provider library through a scripted module (accepted, another document's answer, not validated,
// no answer, a stale answer, no module), the representation and annex uploads, the stored PDF of an invoice
// already submitted, and the local text-file route against its golden file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/archivo_fe.h"
#include "einvoice/cp1252.h"
#include "einvoice/envio.h"
#include "einvoice/rutas.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"

using kv::fe::Proveedor;

namespace {

// Runs ruta_documento over a table in which neighbouring rows mostly differ in one input, so a
// failing row points at the condition that changed. An empty key and "HKA" both lead to the
// library, which needs user and password. "SI", "FACTURATECH", "DATAICO" and "DIANKETROVA" still
// go out in contingency, while the library, "PLEMSI", "DISPAPELES" and "FACTURA1" are held back
// there; the library and "DISPAPELES" rows show the enviar_en_contingencia flag lifting that.
// "CARVAJAL" and "YABI" get no route even with complete credentials.
TEST(EleccionRuta, TablaDeClavesContingenciaYCredenciales) {
  struct Caso {
    const char* clave;
    const char* usuario;
    const char* contrasena;
    bool contingencia;
    bool enviar_en_contingencia;
    // When false, the document carries a code already, which is what marks it as submitted.
    bool cufe_vacio;
    // An empty string means that no route applies and nothing would be sent.
    const char* esperada;
  };
  const std::vector<Caso> casos = {
      {.clave = "",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "LIBRERIA"},
      {.clave = "HKA",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "LIBRERIA"},
      {.clave = "",
       .usuario = "",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},  // library key without user
      {.clave = "",
       .usuario = "u",
       .contrasena = "",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},  // ... or without password
      {.clave = "",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},  // gated in contingency
      {.clave = "",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = true,
       .cufe_vacio = true,
       .esperada = "LIBRERIA"},
      {.clave = "SI",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "SI"},  // only the text file, though credentials exist
      {.clave = "SI",
       .usuario = "",
       .contrasena = "",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "SI"},  // not gated
      {.clave = "SI",
       .usuario = "",
       .contrasena = "",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = false,
       .esperada = ""},  // a CUFE already
      {.clave = "FACTURATECH",
       .usuario = "",
       .contrasena = "",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "FACTURATECH"},
      {.clave = "DATAICO",
       .usuario = "",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "DATAICO"},
      {.clave = "DIANKETROVA",
       .usuario = "",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "DIANKETROVA"},
      {.clave = "PLEMSI",
       .usuario = "",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "PLEMSI"},
      {.clave = "PLEMSI",
       .usuario = "",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},
      {.clave = "DISPAPELES",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},
      {.clave = "DISPAPELES",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = true,
       .cufe_vacio = true,
       .esperada = "DISPAPELES"},
      {.clave = "FACTURA1",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = true,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},
      {.clave = "FACTURA1",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = "FACTURA1"},
      {.clave = "CARVAJAL",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},
      {.clave = "YABI",
       .usuario = "u",
       .contrasena = "p",
       .contingencia = false,
       .enviar_en_contingencia = false,
       .cufe_vacio = true,
       .esperada = ""},
  };
  for (const Caso& c : casos) {
    // Built anew for each row, so no field set by one case reaches the next.
    Proveedor p;
    p.encontrado = true;
    p.clave = c.clave;
    p.token_fe = c.usuario;
    p.clave_fe = c.contrasena;
    p.contingencia = c.contingencia;
    kv::fe::Documento d;
    if (!c.cufe_vacio) d.codigo = "CUFE";
    // Class 31 is the document type that envio() uses for the invoice as well. The row's inputs
    // are streamed into the failure text because the loop sets no trace of its own.
    EXPECT_EQ(kv::fe::ruta_documento(*kv::fe::clase_documento(31), p, d, c.enviar_en_contingencia), c.esperada)
        << c.clave << " usuario=" << c.usuario << " clave=" << c.contrasena << " contingencia=" << c.contingencia;
  }
  EXPECT_EQ(kv::fe::ruta_documento(*kv::fe::clase_documento(31), Proveedor{}, {}, true), "");  // no provider row
}

TEST(Cp1252, ConvierteLosCaracteresDeLaPaginaYReportaLosDemas) {
  // The text mixes letters and signs that have a cp1252 byte with two characters that have none.
  // The check mark appears twice, and the emoji takes two UTF-16 units in a QString.
  const kv::fe::TextoCp1252 t = kv::fe::a_cp1252(QString::fromUtf8("Año € “x” – Š ✓ a✓ 😀"));
  // Characters without a byte are dropped, not replaced: "Š ✓ a✓ 😀" leaves 8A, two blanks, "a" and
  // one blank. In the literal, each \x escape must be followed by a character that is not a hex
  // digit, or the compiler would read a longer escape.
  EXPECT_EQ(t.bytes, QByteArray("A\xF1o \x80 \x93x\x94 \x96 \x8A  a "));
  // Each missing character is reported once, in order of appearance, and the emoji comes back
  // whole instead of as half a surrogate pair.
  EXPECT_EQ(t.no_representables, QString::fromUtf8("✓😀"));
  // C1 control characters are not cp1252 text either.
  EXPECT_EQ(kv::fe::a_cp1252(QString(QChar(0x81))).no_representables, QString(QChar(0x81)));
}

class EnvioFe : public ::testing::Test {
 protected:
  // The mode is a parameter so that a derived fixture can run the same set-up against a server; by
  // default the database is embedded.
  explicit EnvioFe(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido) : e(modo) {}
  // Connects first, because the later statements run on e.dm->Ketrova. The test and the scripted
  // module share no objects: they meet through two files named in environment variables, one with
  // the answer to give and one with the calls received. AUTO_ARCHFE is set to NULL because an
  // empty provider key selects the library route.
  void SetUp() override {
    e.conectar("CAJERO");
    e.dm->modulo = "FACTURACION";
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
    // The environment belongs to the whole process, so an upload answer set by an earlier test
    // must not still be there.
    qunsetenv("KV_FE_ADJUNTO");
    // The demo's electronic range goes through the provider library.
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa', AUTO_TOKENPSW = 'clave-hka', "
        "AUTO_URL = 'https://proveedor.example/ws', AUTO_REPGRA = 'N' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
    // This address is expected back among the arguments of the representation upload.
    ejecutar("UPDATE TERCEROS SET TERC_EMAILFE = 'mflopez@fe.example' WHERE TERC_NIT = '52987654'");
  }
  // The variables point into this test's temporary folder, which disappears with the fixture, so
  // they are cleared before the next test runs.
  void TearDown() override {
    qunsetenv("KV_FE_LLAMADAS");
    qunsetenv("KV_FE_GUION");
    qunsetenv("KV_FE_ADJUNTO");
  }
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  QVariant valor(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql); }
  // Writes one invoice setting, inserting or replacing it, so a test may set the same property
  // again on each turn of a loop.
  void configurar(const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {propiedad, v});
    // Loads the configuration again after the write, so the data module does not go on with the
    // values it read earlier.
    e.dm->cargue_configuracion();
  }
  // Replaces the whole script, so one call sets the answer for the submissions that follow. The
  // text "SIN ARCHIVO" stands for a module that writes no answer file. The ASSERT only leaves this
  // helper, not the calling test.
  void guion(const QByteArray& respuesta) {
    QFile f(dir.filePath("guion.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(respuesta);
  }
  // Builds a new submission for invoice 62 with its callbacks tied to the fixture. Each attempt
  // takes a new object, as a newly opened window would, and a test adds what it needs (anexo,
  // rotulos_pdf, moneda_extranjera) before kv::fe::enviar. The lambdas hold this, so the object
  // must not outlive the fixture.
  kv::fe::Envio envio() {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 31;
    x.id = 62;
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    // Stands in for the printing of the invoice: it notes the requested name and leaves a small
    // PDF in the installation folder. It returns true only when bytes were really written, and the
    // file is closed on return, before the sender reads it.
    x.representar = [this](const QString& nombre, const QString&, bool) {
      representaciones << nombre;
      QFile f(e.inst.ruta(nombre + ".PDF"));
      return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 representacion") > 0;
    };
    return x;
  }
  // Returns an empty string when the module has not written its log, so an empty result proves
  // that it was not called.
  QString llamadas() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The arguments of the n-th call of a function ("EnviarCustom"), by position from 1.
  QStringList argumentos(const QString& funcion, int n = 0) const {
    // Each call in the log opens with "== " and the function's name; the next line is the folder
    // it ran in, then come the arguments, one "name=value" per line.
    const QStringList bloques = llamadas().split("== ", Qt::SkipEmptyParts);
    int i = 0;
    for (const QString& b : bloques) {
      QStringList lineas = b.split('\n');
      // The counter moves only when the name matches, because || skips the second test otherwise.
      // So n counts from 0 among the calls of this function alone: argumentos("EnviarArchivo", 1)
      // is the second upload, whatever other calls lie between.
      if (lineas.value(0) != funcion || i++ != n) continue;
      QStringList r{lineas.value(1)};  // [0] is the current folder
      // Everything after the first "=" is kept, so a value may contain that sign itself. An
      // argument with an empty value still adds an empty string, which keeps the later positions
      // right.
      for (int k = 2; k < lineas.size(); ++k)
        if (!lineas[k].isEmpty()) r << lineas[k].section('=', 1);
      return r;
    }
    // An empty list means there was no such call. Callers rely on it to end a loop, or read with
    // value(), which then gives an empty string instead of failing on the index.
    return {};
  }
  // An invoice that has not been submitted reads as an empty string here, which is how the tests
  // check that nothing was stored.
  QString cufe() { return kv::texto_valor(valor("SELECT FACT_CUFE FROM FACTURAS WHERE FACT_ID = 62")).trimmed(); }
  // The working folder of this user's submissions, where the module runs and its answer file is
  // looked for.
  QString carpeta() { return e.inst.directorio() + "/Facturacion/1/CAJERO"; }

  kv::test::Entorno e;
  kv::test::CarpetasAjustes ajustes;
  QTemporaryDir dir;
  // These lists grow over all the submissions of a test. Tests that compare the messages of a
  // later attempt clear mensajes first.
  QStringList mensajes, avisos, representaciones;
};

// The provider row is found by prefix and by the number as a number: "00001234" and "1234" fall in
// the same range.
TEST_F(EnvioFe, ProveedorDeLaFacturaPorRangoNumerico) {
  const Proveedor p = kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "00001234");
  ASSERT_TRUE(p.encontrado);
  EXPECT_EQ(p.token_fe, "empresa");
  EXPECT_EQ(p.clave_fe, "clave-hka");
  EXPECT_EQ(p.url_fe, "https://proveedor.example/ws");
  EXPECT_EQ(p.plantilla_rg_fe, "7");
  // This number lies in another range of the same prefix, one marked as contingency.
  EXPECT_TRUE(kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "00020001").contingencia);
  EXPECT_FALSE(kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "99999999").encontrado);
  // A number with a letter in it gives no provider, just like one outside the ranges.
  EXPECT_FALSE(kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "12A").encontrado);
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_RGPLAN = NULL WHERE PREF_PRE = 'FE'");
  // With the template column emptied the result is still "7", so that value is also the fallback.
  EXPECT_EQ(kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "1234").plantilla_rg_fe, "7");
}

// The line is chosen by its document number, not by its place: the first one is also an accepted
// answer, but for FE999, and taking it would store another invoice's CUFE. Code 201 is accepted
// here, as 200 is in other tests.
TEST_F(EnvioFe, LibreriaAceptaLaLineaDeEstaFactura) {
  // Another document's acceptance first, then this invoice's, with blanks and dots in its fields.
  guion(
      "0|200|FE999|CUFE-OTRA|2026-12-01 08:00:00|||||1|\r\n"
      "0|201|FE1234|cufe.abc 123|2026-12-16 10:15:02.000|||||1|FVFE1234\r\n");
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "LIBRERIA");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  // Blanks and dots in the answer's fields become underscores before the CUFE is stored, so
  // "cufe.abc 123" ends as "cufe_abc_123".
  EXPECT_EQ(cufe(), "cufe_abc_123");
  EXPECT_EQ(valor("SELECT FACT_ESTADO FROM FACTURAS WHERE FACT_ID = 62").toInt(), 99);
  // The same cleaning must not spoil the date: "2026-12-16 10:15:02.000" is still read as 10:15:02
  // on that day.
  EXPECT_EQ(valor("SELECT FACT_FECHADIAN FROM FACTURAS WHERE FACT_ID = 62").toDateTime(),
            QDateTime(QDate(2026, 12, 16), QTime(10, 15, 2)));
  // The answer and its QR file are gone; the module ran in the working folder with the document.
  EXPECT_FALSE(QFile::exists(carpeta() + "/FE1234.txt"));
  EXPECT_FALSE(QFile::exists(carpeta() + "/FE1234_QR.txt"));
  const QStringList a = argumentos("EnviarCustom");
  // The folder plus 17 arguments. This is an ASSERT because the lines below index up to a[17].
  ASSERT_EQ(a.size(), 18) << llamadas().toStdString();
  // Canonical paths are compared, since the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QDir(a[0]).canonicalPath(), QDir(carpeta()).canonicalPath());
  EXPECT_EQ(a[1], "https://proveedor.example/ws");
  EXPECT_EQ(a[2], "empresa");
  EXPECT_EQ(a[3], "clave-hka");
  EXPECT_TRUE(a[4].startsWith("01|2|13|52987654|")) << a[4].toStdString();
  EXPECT_TRUE(a[5].startsWith("02|FE1234|FE|1234|")) << a[5].toStdString();
  EXPECT_TRUE(a[6].contains("%%04|18764000000003|")) << a[6].toStdString();
  // The tax block adds up with the line below: 19 % of 3000.00 is 570.00.
  EXPECT_EQ(a[9], "08|01|19.00|3000.00|570.00%");
  // The description is read from the article table, so the expected line does not depend on the
  // demo's wording.
  EXPECT_EQ(a[13], "13|1|2001|" + kv::texto_valor(valor("SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '2001'")) +
                       "|94|1.00|3000.00|0.00|19.00|570.00|3000.00%");
  // With AUTO_REPGRA = 'N' the argument is "0"; the test that sets it to 'S' expects "11" in the
  // same position.
  EXPECT_EQ(a[14], "0");
  // An invoice without health data sends only separators here; the health sector test finds its
  // block in this same argument.
  EXPECT_EQ(a[15], "%%%%%");
  // The name of the answer file leaves out the number's leading zeros, so FE00001234 is answered
  // in FE1234.txt.
  EXPECT_EQ(a[16], "FE1234.txt");
  EXPECT_EQ(a[17], "1");
}

// Whatever goes wrong with the answer, the invoice must stay unsent, with neither CUFE nor date,
// so that it can be tried again. Only the rejection with the blocking setting on also locks the
// point of sale.
TEST_F(EnvioFe, LibreriaSinRespuestaValidaNoGuardaNada) {
  struct Caso {
    const char* nombre;
    QByteArray respuesta;
    bool bloquear;
    // The exact messages in order. The quoted answer is the cleaned one, so "Documento con
    // errores." appears as "Documento_con_errores_". An answer with code 200 but a final 0 gives
    // two messages, and an unreadable date such as "ayer" is an error even with the validated flag
    // at 1.
    QStringList esperados;
    bool bloqueado;
  };
  const std::vector<Caso> casos = {
      {.nombre = "no validada",
       .respuesta = "0|200|FE1234|CUFE1|2026-12-16 10:15:02|||||0|\n",
       .bloquear = false,
       .esperados =
           {"Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede ser una intermitencia en la "
            "comunicación, reintente en un momento.",
            "Error enviando la Factura electrónica: 0|200|FE1234|CUFE1|2026-12-16_10:15:02|||||0|"},
       .bloqueado = false},
      {.nombre = "rechazada con bloqueo",
       .respuesta = "0|400|FE1234|Documento con errores.||||||\n",
       .bloquear = true,
       .esperados = {"Error enviando la Factura electrónica: 0|400|FE1234|Documento_con_errores_||||||"},
       .bloqueado = true},
      {.nombre = "rechazada sin bloqueo",
       .respuesta = "0|400|FE1234|x||||||\n",
       .bloquear = false,
       .esperados = {"Error enviando la Factura electrónica: 0|400|FE1234|x||||||"},
       .bloqueado = false},
      {.nombre = "sin archivo",
       .respuesta = "SIN ARCHIVO",
       .bloquear = false,
       .esperados = {"Error de comunicación enviando la Factura electrónica FE00001234"},
       .bloqueado = false},
      {.nombre = "fecha ilegible",
       .respuesta = "0|200|FE1234|CUFE1|ayer|||||1|\n",
       .bloquear = false,
       .esperados = {"Error enviando la Factura electrónica: 0|200|FE1234|CUFE1|ayer|||||1|"},
       .bloqueado = false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    mensajes.clear();
    // Unlocks the point of sale before each case; otherwise the lock left by the second case would
    // still show in the later ones.
    ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N'");
    configurar("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA",
               c.bloquear ? "SI" : "NO");
    guion(c.respuesta);
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_EQ(mensajes, c.esperados);
    EXPECT_EQ(cufe(), "");
    EXPECT_EQ(valor("SELECT FACT_FECHADIAN FROM FACTURAS WHERE FACT_ID = 62").isNull(), true);
    EXPECT_EQ(kv::texto_valor(valor("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1")), c.bloqueado ? "S" : "N");
  }
}

TEST_F(EnvioFe, RespuestaViejaNoSeLeeComoNueva) {
  // An accepted answer of an earlier attempt lies in the working folder; this call writes none.
  QDir().mkpath(carpeta());
  QFile viejo(carpeta() + "/FE1234.txt");
  ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
  // This line would pass as a good answer, with the right document, code 200 and the validated
  // flag, so only ignoring or removing the old file keeps its CUFE out of the invoice.
  viejo.write("0|200|FE1234|CUFE-VIEJO|2026-12-01 08:00:00|||||1|\n");
  // Closed so that the text is on disk before the submission looks at the folder.
  viejo.close();
  guion("SIN ARCHIVO");
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(mensajes, QStringList{"Error de comunicación enviando la Factura electrónica FE00001234"});
  EXPECT_EQ(cufe(), "");
}

TEST_F(EnvioFe, SinModuloNiCredencialesNoSeEnvia) {
  ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=/no/existe/modulo.so\n");
  auto x = envio();
  kv::fe::enviar(x);
  ASSERT_EQ(mensajes.size(), 1);
  // Only the start of the message is compared.
  EXPECT_TRUE(mensajes[0].startsWith("No se encontró el módulo del proveedor")) << mensajes[0].toStdString();
  EXPECT_EQ(cufe(), "");
  // A library key without password: nothing sent, nothing said.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_TOKENPSW = NULL WHERE PREF_PRE = 'FE'");
  mensajes.clear();
  auto y = envio();
  kv::fe::enviar(y);
  // The module path is still the missing one, yet no message appears: the route is decided from
  // the credentials before the module is looked for.
  EXPECT_EQ(y.ruta, "");
  EXPECT_TRUE(mensajes.isEmpty());
}

// Follows an accepted submission through its two uploads, the invoice's representation first and
// the annex after it, and then checks what is kept and what is removed.
TEST_F(EnvioFe, RepresentacionYAnexoSeSubenEnOrden) {
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_REPGRA = 'S' WHERE PREF_PRE = 'FE'");
  configurar("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
  configurar("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA", "https://proveedor.example/adjuntos");
  configurar("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA", "SI");
  const QString anexo = dir.filePath("garantia.pdf");
  QFile a(anexo);
  ASSERT_TRUE(a.open(QIODevice::WriteOnly));
  a.write("%PDF anexo");
  a.close();
  guion("0|200|FE1234|CUFE1|2026-12-16 10:15:02|||||1|FVFE1234\n");
  auto x = envio();
  x.anexo = anexo;
  kv::fe::enviar(x);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  // The representation is printed once, under the same name that the scripted answer carries in
  // its last field.
  EXPECT_EQ(representaciones, QStringList{"FVFE1234"});
  EXPECT_EQ(argumentos("EnviarCustom").value(14), "11");  // the program's own representation
  const QStringList r = argumentos("EnviarArchivo", 0), n = argumentos("EnviarArchivo", 1);
  // The folder plus 11 arguments for each upload.
  ASSERT_EQ(r.size(), 12) << llamadas().toStdString();
  // Uploads run in their own subfolder of the working folder, apart from the submission.
  EXPECT_EQ(QDir(r[0]).canonicalPath(), QDir(carpeta() + "/adjuntos").canonicalPath());
  // Position 5 tells whether this is the last file and position 8 which kind it is. The
  // representation goes with "0" and "1", because the annex is still to come; the annex goes with
  // "1" and "2".
  EXPECT_EQ(r.mid(1, 9), (QStringList{"https://proveedor.example/adjuntos", "empresa", "clave-hka", "FE1234", "0",
                                      "PDF", "FVFE1234", "1", "mflopez@fe.example"}));
  ASSERT_EQ(n.size(), 12);
  EXPECT_EQ(n.mid(5, 4), (QStringList{"1", "PDF", "garantia", "2"}));
  // The annex is sent from the path where the user has it.
  EXPECT_EQ(n[10], anexo);
  // Kept in the invoice row, and the rendered file removed after the upload.
  EXPECT_EQ(valor("SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = 62").toByteArray(), "%PDF-1.4 representacion");
  EXPECT_FALSE(QFile::exists(e.inst.ruta("FVFE1234.PDF")));
  EXPECT_EQ(cufe(), "CUFE1");
}

// The annexes of an invoice with labelled articles: the labels window's PDF, then the fixed PDF, each arriving at
// the provider byte for byte, the labels with "not the last file" and the fixed one last. A labels file an earlier
// print left is never sent as this one's; without marked articles, or with either setting off, nothing goes.
TEST_F(EnvioFe, RotulosYArchivoFijoSeSubenConSusBytes) {
  QDir recibidos(dir.filePath("recibidos"));
  ASSERT_TRUE(recibidos.mkpath("."));
  // Names the folder where the scripted module leaves a copy of each uploaded file, so the bytes
  // can be compared and not only the arguments.
  qputenv("KV_FE_RECIBIDOS", QFile::encodeName(recibidos.path()));
  configurar("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA", "https://proveedor.example/adjuntos");
  const QByteArray fijo_bytes("%PDF-1.4\n% condiciones de venta\n%%EOF\n");
  const QByteArray rotulos_bytes("%PDF-1.4\n% rotulos 2001\n%%EOF\n");
  QFile fijo(dir.filePath("condiciones.pdf"));
  ASSERT_TRUE(fijo.open(QIODevice::WriteOnly));
  fijo.write(fijo_bytes);
  fijo.close();
  // This folder is written in lower case, unlike the one in carpeta(); where the file system tells
  // case apart they are two folders.
  const QString rotulos = e.inst.directorio() + "/facturacion/artfvFE00001234.PDF";
  struct Caso {
    const char* nombre;
    // In order: the article is marked for labels, the printing setting, the sending setting, and
    // whether the labels run really writes a new file.
    bool marcado, imprimir, enviar, imprime;
    QStringList subidas;  // name, last-file flag, kind
  } casos[] = {
      {"rotulos y fijo", true, true, true, true, {"artfvFE00001234 0 2", "condiciones 1 2"}},
      {"el archivo viejo no se envia", true, true, true, false, {"condiciones 1 2"}},
      {"sin articulos marcados", false, true, true, true, {}},
      {"sin imprimir rotulos", true, false, true, true, {}},
      {"sin enviarlos", true, true, false, true, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // argumentos() counts from the start of the log, so calls of the previous case would be taken
    // for this one's.
    QFile::remove(dir.filePath("llamadas.txt"));
    for (const QString& f : recibidos.entryList(QDir::Files)) recibidos.remove(f);
    ejecutar("UPDATE ARTICULO SET ARTI_IMPLABF = ? WHERE ARTI_COD = '2001'", {c.marcado ? "S" : "N"});
    configurar("IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS", c.imprimir ? "SI" : "NO");
    configurar("ENVIAR PDF CON ROTULOS DE ARTICULOS ADJUNTO A FACTURA ELECTRONICA", c.enviar ? "SI" : "NO");
    // The setting holds the path without its extension, while the file on disk is condiciones.pdf.
    configurar("ARCHIVO PDF A ADJUNTAR A LAS FACTURAS ELECTRONICAS CON ROTULOS DE ARTICULOS",
               dir.filePath("condiciones"));
    // A labels file of an earlier print of this invoice.
    QDir().mkpath(e.inst.directorio() + "/facturacion");
    // Put there in each case, but it decides the second: the labels run writes nothing, and this
    // old file must not be uploaded in its place.
    QFile viejo(rotulos);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("%PDF-1.4 viejo");
    viejo.close();
    // The previous case stored a CUFE, and an invoice that has one is not sent again.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_FECHADIAN = NULL WHERE FACT_ID = 62");
    guion("0|200|FE1234|CUFE1|2026-12-16 10:15:02|||||1|FVFE1234\n");
    mensajes.clear();
    int impresiones = 0;
    auto x = envio();
    // The labels window's PDF mode, as the print window runs it.
    x.rotulos_pdf = [&] {
      ++impresiones;
      if (!c.imprime) return;
      QFile f(rotulos);
      if (f.open(QIODevice::WriteOnly)) f.write(rotulos_bytes);
    };
    kv::fe::enviar(x);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    EXPECT_EQ(cufe(), "CUFE1");
    QStringList subidas;
    // Collects the uploads until argumentos() finds no further call.
    for (int i = 0;; ++i) {
      const QStringList a = argumentos("EnviarArchivo", i);
      if (a.isEmpty()) break;
      EXPECT_EQ(a.mid(1, 4), (QStringList{"https://proveedor.example/adjuntos", "empresa", "clave-hka", "FE1234"}));
      // Rebuilt as name, last-file flag and kind, for example "artfvFE00001234 0 2" for labels
      // that are followed by the fixed file.
      subidas << a[7] + " " + a[5] + " " + a[8];
    }
    EXPECT_EQ(subidas, c.subidas);
    // && binds tighter than ?:, so one labels run is expected when all three conditions hold and
    // none otherwise.
    EXPECT_EQ(impresiones, c.marcado && c.imprimir && c.enviar ? 1 : 0);
    if (c.subidas.isEmpty()) continue;
    QFile llegado(recibidos.filePath("condiciones.pdf"));
    ASSERT_TRUE(llegado.open(QIODevice::ReadOnly));
    EXPECT_EQ(llegado.readAll(), fijo_bytes);
    // The file arrives with a lower-case extension, though the print left it as .PDF.
    QFile etiquetas(recibidos.filePath("artfvFE00001234.pdf"));
    if (c.imprime) {
      ASSERT_TRUE(etiquetas.open(QIODevice::ReadOnly));
      EXPECT_EQ(etiquetas.readAll(), rotulos_bytes);
    } else {
      EXPECT_FALSE(etiquetas.exists());
    }
  }
  // Cleared here because TearDown does not handle this variable.
  qunsetenv("KV_FE_RECIBIDOS");
}

// The representation goes first, so when the provider refuses it the annex after it is not tried.
TEST_F(EnvioFe, RepresentacionRechazadaNoEnviaElAnexo) {
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_REPGRA = 'S' WHERE PREF_PRE = 'FE'");
  // Scripts the answer to the uploads only; the submission itself still gets the accepted one
  // below.
  qputenv("KV_FE_ADJUNTO", "0|500|Archivo invalido");
  guion("0|200|FE1234|CUFE1|2026-12-16 10:15:02|||||1|FVFE1234\n");
  auto x = envio();
  x.anexo = e.inst.ruta("SERVIDORES.cfg");
  kv::fe::enviar(x);
  EXPECT_EQ(mensajes, QStringList{"Error enviando la representación gráfica personalizada.\n0|500|Archivo invalido"});
  // Index 1 would be the annex; it was given to the submission, so its absence shows that the
  // sequence stopped.
  EXPECT_TRUE(argumentos("EnviarArchivo", 1).isEmpty());
  EXPECT_EQ(cufe(), "CUFE1");  // a failed upload does not undo the submission
}

TEST_F(EnvioFe, BloqueSaludDeUnaFacturaDelSector) {
  ejecutar(
      "UPDATE FACTURAS SET FACT_TIPOFE = 2, FACT_DETCLINOM = 'PACIENTE', FACT_DETCLIDIR = '11001' "
      "WHERE FACT_ID = 62");
  ejecutar(
      "INSERT INTO FACTURAS_SALUD (FACT_ID, FASS_TIPOOPER, FASS_PRESTADOR, FASS_MODPAGO, FASS_COPAGO, "
      "FASS_FECINI) VALUES (62, 'SS-POS', 'P01', '04', 1500, DATE '2026-12-01')");
  // Only the arguments sent matter here, so the module need not answer.
  guion("SIN ARCHIVO");
  auto x = envio();
  kv::fe::enviar(x);
  const QString b = argumentos("EnviarCustom").value(15);
  // The municipality code "11001" is sent whole and again as its first two digits, "11001|11".
  EXPECT_TRUE(b.startsWith("06|13|SS-POS|2%ID06A|PACIENTE||||11001|11|||||||ES|11001||||169|||||||||%%06B|1|P01%"))
      << b.toStdString();
  // The numbered fields keep their places even when empty: the payment mode '04' lands in field 9
  // between empty neighbours, and below the copayment of 1500 lands in field 16.
  EXPECT_TRUE(b.contains("06B|8||%06B|9|04%06B|10||%06B|11||%")) << b.toStdString();
  EXPECT_TRUE(b.contains("06B|15||%06B|16|1500%06B|17||%06B|18||%")) << b.toStdString();
  EXPECT_TRUE(b.endsWith("06B|20|2026-12-01%06B|21||%%06C|||||||")) << b.toStdString();
}

// Sending an invoice that has a CUFE does not call the provider, but its PDF is still rendered and
// stored if the row has none.
TEST_F(EnvioFe, FacturaConCufeSoloGuardaSuPdf) {
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = 'YA-ENVIADA' WHERE FACT_ID = 62");
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_REPGRA = 'S' WHERE PREF_PRE = 'FE'");
  configurar("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "");
  // Without a new answer the file takes the full invoice number, FVFE00001234, not the short form
  // used after a submission.
  EXPECT_EQ(representaciones, QStringList{"FVFE00001234"});
  EXPECT_EQ(valor("SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = 62").toByteArray(), "%PDF-1.4 representacion");
  EXPECT_TRUE(llamadas().isEmpty());
  // A stored PDF is never rendered again.
  auto y = envio();
  kv::fe::enviar(y);
  // The list was not cleared, so a size of 1 covers both attempts.
  EXPECT_EQ(representaciones.size(), 1);
}

// Two desks on the server open the same invoice: while one submits it the other sends nothing and says so;
// a mark left by a desk that stopped long ago does not hold the invoice.
class EnvioFeServidor : public EnvioFe {
 protected:
  // Two desks need two connections open on one database at the same time, hence the server
  // installation.
  EnvioFeServidor() : EnvioFe(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // Comes before the shared set-up, which already connects to the database.
    KV_REQUIERE_SERVIDOR();
    EnvioFe::SetUp();
  }
};

TEST_F(EnvioFeServidor, DosEquiposNoEnvianLaMismaFactura) {
  kv::Attachment otro;
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  // Plants the mark that a desk leaves while it submits. This connection logs in as CAJERO but the
  // mark names ADMIN, so the name in the message must come from the row.
  kv::ejecutar(otro, "INSERT INTO FACTURAS_ENVIO_FE (FACT_ID, FEEN_USUARIO) VALUES (62, 'ADMIN')");
  guion("0|200|FE1234|CUFE1|2026-12-16 10:15:02|||||1|\n");
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "");
  EXPECT_EQ(mensajes,
            QStringList{
                "La factura electrónica FE00001234 se está enviando desde otro equipo (ADMIN); no se envía de nuevo."});
  EXPECT_TRUE(llamadas().isEmpty());
  EXPECT_EQ(cufe(), "");
  // The other desk stopped half-way long ago: this one submits, and leaves no mark behind.
  kv::ejecutar(otro, "UPDATE FACTURAS_ENVIO_FE SET FEEN_INICIO = DATEADD(-1 HOUR TO CURRENT_TIMESTAMP)");
  mensajes.clear();
  auto y = envio();
  kv::fe::enviar(y);
  EXPECT_EQ(y.ruta, "LIBRERIA");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(cufe(), "CUFE1");
  // Counted from the other connection: both the old mark and the one this submission made are
  // gone.
  EXPECT_EQ(kv::valor_unico(otro, "SELECT COUNT(*) FROM FACTURAS_ENVIO_FE").toInt(), 0);
  // The other desk, which read the invoice before the CUFE was stored, sends nothing either.
  guion("0|200|FE1234|CUFE2|2026-12-16 10:15:02|||||1|\n");
  auto z = envio();
  kv::fe::enviar(z);
  EXPECT_EQ(z.ruta, "");
  // The script now offers CUFE2, so a second submission would show here as an overwritten code.
  EXPECT_EQ(cufe(), "CUFE1");
  // One call in the whole test, although three attempts were made.
  EXPECT_EQ(llamadas().count("== EnviarCustom"), 1);
}

// --- the local text-file route ------------------------------------------------------------------------------

class ArchivoTextoFe : public EnvioFe {
 protected:
  // Runs the common set-up first, since that one empties AUTO_ARCHFE; 'SI' written before it would
  // be lost. The provider's user and password stay in the row, and the text-file route is taken
  // all the same.
  void SetUp() override {
    EnvioFe::SetUp();
    ejecutar("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'SI' WHERE PREF_PRE = 'FE'");
    // A fixed date and time, so the file can be compared with its golden copy.
    ejecutar(
        "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-03-14', FACT_VENCE = DATE '2026-04-13', "
        "FACT_OBS = 'Entrega en portería' WHERE FACT_ID = 62");
    // The invoice row gets only a date, so the time of day comes from this audit entry for the
    // invoice.
    ejecutar(
        "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (31, 62, 'I', TIME '09:05:03')");
    QDir().mkpath(e.inst.ruta("recogida"));
    configurar("UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", e.inst.ruta("recogida"));
  }
  // Returns an empty array when the file is not there, so an empty result means that nothing was
  // delivered.
  QByteArray recogido() {
    QFile f(e.inst.ruta("recogida/FE1234.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ArchivoTextoFe, EntregaElArchivoComoElOriginal) {
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "SI");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  QFile oro(QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/FE1234.txt"));
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
  // Compared byte for byte, line ends and code page included.
  EXPECT_EQ(recogido(), oro.readAll());
  // This route gets no CUFE from a provider, so the file's name is stored in its place and marks
  // the invoice as submitted.
  EXPECT_EQ(cufe(), "FE1234.txt");
  EXPECT_FALSE(QFile::exists(e.inst.ruta("FE1234.txt")));  // moved, not left in the installation folder
  // Submitted once: the next window's creation sends nothing.
  QFile::remove(e.inst.ruta("recogida/FE1234.txt"));
  auto y = envio();
  kv::fe::enviar(y);
  EXPECT_TRUE(recogido().isEmpty());
}

// A coffee of the groceries group sold for 24001 and taxed at 5 % on half its value, beside the soda; in
// dollars at 3950.1234, without due date, the items ordered by group. The file lists the lines as the printed
// invoice does, the 5 % base is the taxed half, the rate keeps its 4 decimals and the empty date is "--"; with
// the window's "Imprimir factura en moneda extranjera" ticked every amount is in dollars.
TEST_F(ArchivoTextoFe, TarifasMonedaYOrdenComoLaFacturaImpresa) {
  ejecutar(
      "UPDATE FACTURAS SET FACT_VENCE = NULL, FACT_MONEDA = 'USD', FACT_TRM = 3950.1234, FACT_IVAMONTO = 1170.03, "
      "FACT_TOTAL = 28171.03 WHERE FACT_ID = 62");
  ejecutar(
      "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_IVAPORC, "
      "FADE_IVAMONTO, FADE_PORCBASE) VALUES (62, 2, '1002', '01', 1, 24001, 5, 600.03, 50)");
  configurar("ORDENAR ITEMS POR CODIGO DE ARTICULO", "GRUPO");
  for (const auto& [extranjera, archivo] :
       {std::pair{false, "FE1234_tarifas.txt"}, std::pair{true, "FE1234_tarifas_dolares.txt"}}) {
    SCOPED_TRACE(archivo);
    // The first pass stores the file name as CUFE, which would stop the second. Both deliver under
    // the same name, so the second file must replace the first in the pickup folder.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
    auto x = envio();
    x.moneda_extranjera = extranjera;
    kv::fe::enviar(x);
    EXPECT_EQ(x.ruta, "SI");
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    QFile oro(QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/") + archivo);
    ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
    EXPECT_EQ(recogido(), oro.readAll());
  }
}

// The file's items come in the order of the invoice's print, "BODEGA+GRUPO" too: by warehouse, then group, then
// description.
TEST_F(ArchivoTextoFe, ItemsEnElOrdenDeLaImpresion) {
  ejecutar(
      "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_IVAPORC, "
      "FADE_IVAMONTO) VALUES (62, 2, '1002', '02', 1, 9800, 5, 490)");
  ejecutar(
      "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_IVAPORC, "
      "FADE_IVAMONTO) VALUES (62, 3, '1001', '01', 1, 2200, 0, 0)");
  const auto articulos = [this] {
    QStringList a;
    // Latin-1 turns each byte into one character, enough to cut the lines apart. An item line
    // starts with a digit and has exactly nine bars; its article code is the field with index 7.
    for (const QString& l : QString::fromLatin1(recogido()).split("\r\n"))
      if (!l.isEmpty() && l[0].isDigit() && l.count('|') == 9) a << l.section('|', 7, 7);
    return a;
  };
  // "NO" keeps the item numbers' order. "BODEGA+GRUPO" puts 1002 last because it comes from
  // warehouse 02, while "GRUPO" ignores the warehouse and places it between the other two.
  for (const auto& [orden, esperados] : {std::pair{"NO", QStringList{"2001", "1002", "1001"}},
                                         std::pair{"BODEGA+GRUPO", QStringList{"1001", "2001", "1002"}},
                                         std::pair{"GRUPO", QStringList{"1001", "1002", "2001"}}}) {
    SCOPED_TRACE(orden);
    configurar("ORDENAR ITEMS POR CODIGO DE ARTICULO", orden);
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_EQ(articulos(), esperados) << recogido().constData();
  }
}

// An invoice made from three delivery notes and an order names them in "xRemision" and "xPedido"; what a crossing
// left with nothing taken is not named.
TEST_F(ArchivoTextoFe, RemisionesYPedidosDeLaFactura) {
  // Ties the invoice to the crossings inserted below under COFA_ID 8801. The first delivery note
  // has the same number as its id, but that is a different key.
  ejecutar("UPDATE FACTURAS SET FACT_CONSOLIDA = 8801 WHERE FACT_ID = 62");
  for (int r : {1, 2, 3})
    ejecutar(QString("INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT) VALUES "
                     "(880%1, 'RX', '00000%1', DATE '2026-03-10', '800123456')")
                 .arg(r));
  struct Cruce {
    int item, tipo, id, cantidad;
  };
  // Type 32 is a delivery note and 34 an order. The notes are crossed as 8803, 8801, 8802 and 8802
  // again, yet the file must list them sorted and once each. Order 904 has quantity 0 and must not
  // appear.
  for (const Cruce& c :
       {Cruce{.item = 1, .tipo = 32, .id = 8803, .cantidad = 2},
        Cruce{.item = 2, .tipo = 32, .id = 8801, .cantidad = 1},
        Cruce{.item = 3, .tipo = 32, .id = 8802, .cantidad = 4},
        Cruce{.item = 4, .tipo = 32, .id = 8802, .cantidad = 1}, Cruce{.item = 5, .tipo = 34, .id = 903, .cantidad = 2},
        Cruce{.item = 6, .tipo = 34, .id = 904, .cantidad = 0}})
    ejecutar(QString("INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
                     "COFA_IDDES, ARTI_COD, COFA_CANTCR) VALUES (8801, %1, %2, %3, 31, 62, '1001', %4)")
                 .arg(c.item)
                 .arg(c.tipo)
                 .arg(c.id)
                 .arg(c.cantidad));
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "SI");
  // Split at the line feed only, so the expected lines below end in a carriage return.
  const QList<QByteArray> lineas = recogido().split('\n');
  EXPECT_TRUE(lineas.contains("xRemision\t\t\t\t \t\t\t\t |RX000001,RX000002,RX000003\r")) << recogido().toStdString();
  EXPECT_TRUE(lineas.contains("xPedido\t\t\t\t\t\t\t\t\t |PE000901\r")) << "order 904 crossed nothing";
}

TEST_F(ArchivoTextoFe, NombreDelArchivo) {
  // Leading zeros of the number are dropped and a hyphen at the end of the prefix disappears; the
  // next case shows that one inside it becomes a blank.
  EXPECT_EQ(kv::fe::nombre_archivo_texto("FE-", "000123"), "FE123.txt");
  EXPECT_EQ(kv::fe::nombre_archivo_texto("F-E", "7"), "F E7.txt");
}

// Both failures leave the invoice without a CUFE, so a later attempt can still send it. They
// differ in what remains: a text that cannot be converted leaves no file, a failed delivery does.
TEST_F(ArchivoTextoFe, FallasDejanLaFacturaSinEnviar) {
  // A character the agent's code page cannot hold: reported, nothing written.
  // The database holds Latin-1; its C1 control characters are what cp1252 cannot.
  ejecutar("UPDATE FACTURAS SET FACT_NOMCLIENTE = ? WHERE FACT_ID = 62", {"MARIA" + QString(QChar(0x81)) + "LOPEZ"});
  auto x = envio();
  kv::fe::enviar(x);
  ASSERT_EQ(mensajes.size(), 1);
  // The message names the code page and the very character that has no place in it, so the user
  // can find it in the invoice.
  EXPECT_TRUE(mensajes[0].contains("(Windows-1252): " + QString(QChar(0x81)) + ".")) << mensajes[0].toStdString();
  EXPECT_EQ(cufe(), "");
  EXPECT_TRUE(recogido().isEmpty());
  // A missing pickup folder: the copy fails, the file waits in the installation folder.
  ejecutar("UPDATE FACTURAS SET FACT_NOMCLIENTE = 'MARIA LOPEZ' WHERE FACT_ID = 62");
  // The customer's name is valid again by now, so the conversion succeeds and only the delivery
  // can fail.
  configurar("UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", e.inst.ruta("no-existe"));
  mensajes.clear();
  auto y = envio();
  kv::fe::enviar(y);
  EXPECT_EQ(mensajes, QStringList{"Error copiando archivo " + e.inst.ruta("FE1234.txt")});
  EXPECT_TRUE(QFile::exists(e.inst.ruta("FE1234.txt")));
  EXPECT_EQ(cufe(), "");
}

}  // namespace
