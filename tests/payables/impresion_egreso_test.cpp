// The payment print (Tfimpregreso) on the demo's payments, written to PDF or to a raw queue of the test CUPS
// scheduler and read back with poppler: the choice of layout (the payment's, the cheque's, the general prefix), the
// five sources side by side with and without pages, the items of its vocabulary, the extra cheque with one copy
// counted, and the e-mail to the payee through a local SMTP peer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/consegresos.h"
#include "payables/impregreso.h"
#include "payables/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::LectorPdf;

namespace {

class ImpresionEgreso : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    fdm->modulo = "CAJA";
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_payables();
  }
  void TearDown() override {
    delete w.data();
    if (!antes_.isNull()) qputenv("LPDEST", antes_);
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, s, p).toInt(); }
  void configurar(const QString& m, const QString& c, const QString& p, const QString& v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, "
        "CONF_PROPIEDAD)",
        {m, c, p, v});
    e.dm->cargue_configuracion();
  }
  struct Item {
    QString dato;
    int largo = 60;
    bool linea = false;
    int y = -1;  // -1: the next row
    int x = 100;
    bool cierre = false;  // printed by the closing pass, after the detail (DAFO_LIQUIDA 'S')
  };
  // A layout of the type and prefix: its title as a fixed text, then each item on a row of its own unless placed.
  void formato(int tipo, const QString& prefijo, const std::vector<Item>& items, int nroitems = 20, bool paginas = true,
               const QString& titulo = {}) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t), {tipo, prefijo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE) VALUES (?, ?, ?, ?, 40, 'Arial', 9)",
        {tipo, prefijo, nroitems, QString(paginas ? "S" : "N")});
    if (!titulo.isEmpty())
      sql("INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_CADENA) "
          "VALUES (?, ?, 1, 'T', 100, 20, ?)",
          {tipo, prefijo, titulo});
    int y = 60, n = 0;
    for (const Item& i : items) {
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', ?, ?, ?, 1, ?, ?, "
          "'0', ?)",
          {tipo, prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, QString(i.linea ? "S" : "N"),
           QString(i.cierre ? "S" : "N"), ++n});
      if (i.y < 0) y += 40;
    }
  }
  Tfimpregreso* abrir(int id) {
    delete w.data();
    fdmcja->id_egreso_impr = QString::number(id);
    w = qobject_cast<Tfimpregreso*>(kv::crear_ventana("Tfimpregreso"));
    EXPECT_TRUE(fdmcja->id_egreso_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w.data();
  }
  std::optional<LectorPdf> pdf() {
    const QString ruta = w->generar_pdf();
    if (ruta.isEmpty()) return std::nullopt;
    return LectorPdf(ruta);
  }
  bool con_cola() {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) return false;
    cola_ = std::make_unique<ColaCruda>();
    if (!cola_->creada) return false;
    antes_ = qgetenv("LPDEST");
    if (antes_.isNull()) antes_ = "";
    qputenv("LPDEST", cola_->nombre.toUtf8());
    return true;
  }
  int copias(int id) {
    return contar("SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 62 AND CPDO_IDDOC = ?",
                  {id});
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }
  // Payment CE 000001 pays NDP 000002 and 000003 besides its own document: three detail lines.
  void tres_documentos() {
    for (int i = 2; i <= 3; ++i)
      sql("INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, "
          "EGDE_ABONO) VALUES (1, ?, 51, 1, 'NDP', ?, 10)",
          {i, QString("00000%1").arg(i)});
  }

  kv::test::Entorno e;
  QPointer<Tfimpregreso> w;
  std::unique_ptr<ColaCruda> cola_;
  QByteArray antes_;
};

// The layout of a run: the payment's prefix; the cheque's (72, the bank document's prefix) when the setting asks for
// it and the bank moved money; the general prefix after F10, of the type chosen.
TEST_F(ImpresionEgreso, FormatoDelEgresoODelCheque) {
  sql("UPDATE EGRESOS_BANCO SET PRBA_PREF = 'CH' WHERE EGRE_ID = 2");
  formato(62, "CE", {{"NUMERO"}}, 20, true, "EGRESO-CE");
  formato(62, "0000", {{"NUMERO"}}, 20, true, "EGRESO-0000");
  formato(72, "CH", {{"NUMERO MOV. BANCO"}}, 20, true, "CHEQUE-CH");
  formato(72, "0000", {{"NUMERO MOV. BANCO"}}, 20, true, "CHEQUE-0000");
  struct Caso {
    const char* nombre;
    QString ajuste;
    int id;
    QString sql;
    bool general;
    QStringList esperado;
  };
  const std::vector<Caso> casos = {
      {"sin el ajuste", "NO", 2, "", false, {"EGRESO-CE", "000002"}},
      {"cheque", "SI", 2, "", false, {"CHEQUE-CH", "000101"}},
      {"cheque y F10", "SI", 2, "", true, {"CHEQUE-0000", "000101"}},
      {"egreso sin banco", "SI", 1, "", false, {"EGRESO-CE", "000001"}},
      {"egreso sin banco y F10", "SI", 1, "", true, {"EGRESO-0000", "000001"}},
      {"banco en 0",
       "SI",
       2,
       "UPDATE EGRESOS_BANCO SET EGBC_MONTO = 0 WHERE EGRE_ID = 2",
       false,
       {"EGRESO-CE", "000002"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    configurar("CAJA", "EGRESOS", "IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO", c.ajuste);
    if (!c.sql.isEmpty()) sql(c.sql);
    ASSERT_TRUE(abrir(c.id));
    w->formato_general = c.general;
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0), c.esperado);
  }
}

// Three paid documents, two payment forms, five posting lines and a crossing on a layout of 4 lines: with pages,
// lines 1 to 4 of every source side by side on page 1 and the fifth posting line on page 2; without pages, four
// lines only.
TEST_F(ImpresionEgreso, CincoFuentesLadoALadoConYSinPaginas) {
  tres_documentos();
  sql("INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_MONTO) VALUES (1, 2, 3, 2, 0)");
  sql("INSERT INTO EGRESOS_CRUCEC (EGRE_ID, EGCC_ITEM, EGCC_TIPODOC, EGCC_IDDOC, EGCC_PREFIJO, EGCC_NUMERO, "
      "EGCC_ABONO) VALUES (1, 1, 41, 901, 'ND', '000901', 5)");
  const int c = contar("SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE");
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_CONCEPTO, "
      "ENCO_USUARIO, TERC_NIT, ENCO_MONTO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK, ENCO_TIPOREF, ENCO_IDREF) VALUES "
      "(?, 'CE', 'CE', '900001', '20261210', 'EGRESO', 'ADMIN', '900111222', 100, 'S', 'S', 'N', 62, 1)",
      {c});
  for (int i = 1; i <= 5; ++i)
    sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO) "
        "VALUES (?, ?, '220505', ?, 10, 0)",
        {c, i, QString("LINEA%1").arg(i)});
  struct Caso {
    const char* nombre;
    bool paginas;
    std::vector<QStringList> esperado;
  };
  const std::vector<Caso> casos = {
      {"con páginas",
       true,
       {{"000001", "000001 EFECTIVO LINEA1 000901", "000002 CHEQUE LINEA2", "000003 LINEA3", "LINEA4"},
        {"000001", "LINEA5"}}},
      {"sin páginas",
       false,
       {{"000001", "000001 EFECTIVO LINEA1 000901", "000002 CHEQUE LINEA2", "000003 LINEA3", "LINEA4"}}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    formato(62, "CE",
            {{"NUMERO", 6, false, 60},
             {"DOCUMENTO NUMERO", 6, true, 100, 100},
             {"PAGO FORMA", 8, true, 100, 300},
             {"CONCEPTO CONTABLE", 6, true, 100, 600},
             {"CRUCE NUMERO", 8, true, 100, 900}},
            4, k.paginas);
    ASSERT_TRUE(abrir(1));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    ASSERT_EQ(p->paginas(), int(k.esperado.size()));
    for (int i = 0; i < p->paginas(); ++i) EXPECT_EQ(p->renglones(i), k.esperado[i]) << "página " << i + 1;
  }
}

// "TOTAL FORMA 1" to "TOTAL FORMA 4" at the end of a page print below its detail lines (three lines of 40 units:
// 120 lower than the layout says), not over the first of them.
TEST_F(ImpresionEgreso, TotalesDeLasFormasBajoLasLineasDeLaPagina) {
  tres_documentos();
  formato(62, "CE",
          {{"DOCUMENTO NUMERO", 6, true, 100, 100},
           {.dato = "TOTAL FORMA 1", .largo = 20, .y = 100, .x = 600, .cierre = true}});
  ASSERT_TRUE(abrir(1));
  const auto p = pdf();
  ASSERT_TRUE(p) << mensajes();
  const QStringList r = p->renglones(0);
  ASSERT_EQ(r.size(), 4) << r.join(" / ").toStdString();
  EXPECT_EQ(r.mid(0, 3), QStringList({"000001", "000002", "000003"}));
}

// Items of the payment's vocabulary, each alone on a layout.
TEST_F(ImpresionEgreso, ItemsDelEgreso) {
  sql("UPDATE PROVEEDORES SET PROV_TIPOCTA = 'A', PROV_CUENTA = '0011223344', PROV_BANCO = 7 WHERE TERC_NIT = "
      "'805017300'");
  sql("UPDATE EGRESOS_DETALLE SET EGDE_RTFTE = 100, EGDE_RCREE = 7, EGDE_DTOF = 20 WHERE EGRE_ID = 2");
  struct Caso {
    const char* nombre;
    int id;
    QString dato;
    QStringList esperado;
  };
  const QString asteriscos(60, '*');
  const std::vector<Caso> casos = {
      {"número completo en barras", 2, "NUMERO COMPLETO BARRAS", {"*CE000002*"}},
      {"tipo de cuenta ahorros", 2, "TERCERO TIPO CUENTA", {"Ahorros"}},
      {"tipo de cuenta sin tipo", 1, "TERCERO TIPO CUENTA", {}},
      {"banco del proveedor", 2, "TERCERO BANCO", {"BANCOLOMBIA"}},
      {"tipo de movimiento", 2, "TIPO MOV. BANCO", {"CHEQUE"}},
      {"código de la cuenta", 2, "CODIGO CUENTA BANCO", {"001"}},
      {"día sin ceros", 2, "DIA MOV. BANCO", {QString::number(QDate::currentDate().addDays(-4).day())}},
      {"monto en letras sin banco", 1, "MONTO BANCO LETRAS", {asteriscos}},
      {"total abono sin autorretención", 2, "DOCUMENTO TOTAL ABONO", {"1,000,120"}},
      {"total del egreso", 2, "TOTAL EGRESO", {}},
      {"pago sin documentos pagados", 3, "DOCUMENTO ABONO", {}},
      {"documento: saldo anterior, su neto", 1, "DOCUMENTO ANTERIOR", {"116,500"}},
      {"documento: saldo después del pago, pagado", 1, "DOCUMENTO SALDO", {"0"}},
      {"cruce: saldo anterior", 3, "CRUCE ANTERIOR", {"80,000"}},
      {"cruce: saldo después del pago", 3, "CRUCE SALDO", {"20,500"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const bool detalle = c.dato.startsWith("DOCUMENTO") || c.dato.startsWith("CRUCE");
    formato(62, "CE", {{c.dato, 60, detalle}});
    ASSERT_TRUE(abrir(c.id));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    if (c.dato == "TOTAL EGRESO")
      EXPECT_EQ(p->renglones(0).size(), 1) << "an amount in currency form";
    else
      EXPECT_EQ(p->renglones(0), c.esperado);
  }
}

// The extra cheque of the configured bank account prints after the payment on paper, on the cheque layout of the
// bank document's prefix whatever F10 said, and the payment counts one copy; a PDF-only run leaves it out.
TEST_F(ImpresionEgreso, ChequeAdicionalDosReportesUnaCopia) {
  configurar("CAJA", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  configurar("CAJA", "EGRESOS", "CODIGO DE LA CUENTA DEL BANCO PARA IMPRESION ADICIONAL DE CHEQUE", "001");
  configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  formato(62, "CE", {{"NUMERO"}}, 20, true, "EGRESO-CE");
  formato(72, "0000", {{"NUMERO MOV. BANCO"}}, 20, true, "CHEQUE-0000");
  const int antes = copias(2);
  ASSERT_TRUE(abrir(2));
  const auto p = pdf();
  ASSERT_TRUE(p) << mensajes();
  EXPECT_EQ(p->paginas(), 1);
  EXPECT_EQ(p->renglones(0), QStringList({"EGRESO-CE", "000002"}));
  EXPECT_EQ(copias(2), antes + 1);
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas (lo demás se probó)";
  ASSERT_TRUE(abrir(2));
  QTest::keyClick(w, Qt::Key_F2);
  const auto egreso = cola_->siguiente();
  ASSERT_TRUE(egreso && egreso->valido()) << mensajes();
  EXPECT_EQ(egreso->renglones(0), QStringList({"EGRESO-CE", "000002"}));
  const auto cheque = cola_->siguiente();
  ASSERT_TRUE(cheque && cheque->valido()) << mensajes();
  EXPECT_EQ(cheque->renglones(0), QStringList({"CHEQUE-0000", "000101"}));
  EXPECT_EQ(copias(2), antes + 2);
  EXPECT_FALSE(w && w->isVisible()) << "the window closes after printing";
}

// A layout with no room for a detail line is said, and prints nothing.
TEST_F(ImpresionEgreso, SinLugarParaLineasOSinFormato) {
  formato(62, "CE", {{"DOCUMENTO NUMERO", 6, true}}, 0, true);
  ASSERT_TRUE(abrir(1));
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(pdf());
  EXPECT_TRUE(e.dialogos.vio("no deja lugar para ninguna línea de detalle")) << mensajes();
  sql("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 62");
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 62");
  ASSERT_TRUE(abrir(1));
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(pdf());
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el formato de impresión."}));
}

// The demo as shipped: F2 of the payment view opens the print, and each payment prints on the demo's layout.
TEST_F(ImpresionEgreso, LosEgresosDelDemoImprimen) {
  for (int id : {1, 2, 3, 4}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(abrir(id));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    const QString texto = p->renglones(0).join(" ");
    EXPECT_TRUE(texto.contains("COMPROBANTE DE EGRESO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString("00000%1").arg(id))) << texto.toStdString();
  }
  fdmcja->id_egreso = "2";
  QPointer<Tfconsegresos> vista = qobject_cast<Tfconsegresos*>(kv::crear_ventana("Tfconsegresos"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  bool abierta = false;
  e.dialogos.al_ejecutar([&abierta](QDialog* d) {
    abierta = qobject_cast<Tfimpregreso*>(d) != nullptr;
    return int(QDialog::Rejected);
  });
  QTest::keyClick(vista, Qt::Key_F2);
  EXPECT_TRUE(abierta) << mensajes();
  delete vista.data();
}

class CorreoEgreso : public ImpresionEgreso {
 protected:
  void SetUp() override {
    ImpresionEgreso::SetUp();
    smtp = std::make_unique<kv::test::ServidorSmtpPrueba>(kv::test::ServidorSmtpPrueba::Modo::StartTls,
                                                          "pagos@empresa.co", "clave-517");
    kv::test::instalar_ca(e.dm->diraplicacion());
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp->puerto()));
    configurar("GENERAL", "GENERAL", "USAR SSL PARA ENVIO DE CORREO ELECTRONICO", "SI");
    sql("UPDATE USUARIO SET USER_EMAIL = 'pagos@empresa.co', USER_MAILSERVER = '127.0.0.1', "
        "USER_MAILUSER = 'pagos@empresa.co' WHERE USER_COD = 'CAJERO'");
    kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-517", e.dm->principal().clave_usuario);
    formato(62, "CE", {{"NUMERO"}});
  }
  std::unique_ptr<kv::test::ServidorSmtpPrueba> smtp;
};

// "F12:Email": the PDF of "Tesoreria" (made when missing) to the payee with its subject and sentence, one copy
// counted; a payee without an address is told so, nothing is sent and the window stays open.
TEST_F(CorreoEgreso, AlBeneficiarioOSinDireccion) {
  QDir(e.inst.directorio()).rmpath("Tesoreria");
  configurar("CAJA", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  const int antes = copias(1);
  ASSERT_TRUE(abrir(1));
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  const auto m = smtp->mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  EXPECT_EQ(m[0]["to"].toString(), "pedidos@bebidasdelvalle.com.co");
  EXPECT_EQ(m[0]["subject"].toString(),
            e.dm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA") + " - COMPROBANTE DE EGRESO");
  EXPECT_TRUE(m[0]["cuerpo"].toString().startsWith("Adjunto Egreso expedido a su nombre."));
  ASSERT_EQ(m[0]["adjuntos"].toArray().size(), 1);
  EXPECT_EQ(m[0]["adjuntos"].toArray()[0].toObject()["nombre"].toString(), "EgresoCE000001.PDF");
  EXPECT_TRUE(QFile::exists(QDir(e.inst.directorio()).filePath("Tesoreria/EgresoCE000001.PDF")));
  EXPECT_EQ(copias(1), antes + 1);

  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(3));
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(smtp->mensajes().size(), 1u);
  ASSERT_EQ(e.dialogos.textos().size(), 1) << mensajes();
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("El beneficiario FERRETERIA LOS ANDES")) << mensajes();
  EXPECT_TRUE(w && w->isVisible());
}

}  // namespace
