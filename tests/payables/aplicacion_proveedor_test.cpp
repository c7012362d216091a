// The payables application view (Tfconsaplicacxp) and its print (Tfimpraplicacionp) on the demo's applications:
// APP 000001 (id 1, 116,500 of the advance ANP 000001 applied to FC 000101) and APP 000002 (id 2, cancelled). What
// the view shows, its grid's export, the posting from its button (never F11) through the payables interface
// "APLICACIONES CXP": both books balanced, what stops it, a failure at each step, a cancelled one refused; the print's
// pages read back as PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/consaplicacxp.h"
#include "payables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/grilla.h"
#include "ui/impresion_aplicacion.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::LectorPdf;

namespace {

class AplicacionProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_payables();
    kv::antes_de_paso_vista() = {};
  }
  void TearDown() override {
    kv::antes_de_paso_vista() = {};
    delete impresion.data();
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p).toInt(); }
  Tfconsaplicacxp* abrir(int id) {
    fdmcxp->id_aplicacion = QString::number(id);
    auto* w = qobject_cast<Tfconsaplicacxp*>(kv::crear_ventana("Tfconsaplicacxp"));
    if (w) w->show();
    return w;
  }
  void revisar(bool grabar) {
    e.dialogos.al_ejecutar([grabar](QDialog* d) {
      auto* c = qobject_cast<Tfcontabiliza*>(d);
      if (!c) c = d->findChild<Tfcontabiliza*>();
      EXPECT_TRUE(c) << d->objectName().toStdString();
      if (!c || !grabar) return int(QDialog::Rejected);
      c->BitBtn1->click();
      return d->result();
    });
  }
  int comprobantes(int id) {
    return contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 53 AND ENCO_IDREF = ?", {id});
  }
  std::pair<Decimal, Decimal> sumas(const char* tabla, int id) {
    const auto f = kv::filas(fdm->Ketrova,
                             QString("SELECT COALESCE(SUM(D.CODE_DEBITO), 0), COALESCE(SUM(D.CODE_CREDITO), 0) "
                                     "FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                     "WHERE E.ENCO_TIPOREF = 53 AND E.ENCO_IDREF = ?")
                                 .arg(tabla),
                             {id});
    return {kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])};
  }
  QStringList mensajes() const {
    QStringList r;
    for (const auto& i : e.dialogos.registro())
      if (i.tipo != "ejecutar") r << i.texto;
    return r;
  }
  // The application's print written to PDF.
  std::optional<LectorPdf> pdf(int id) {
    delete impresion.data();
    fdmcxp->id_aplicacion = QString::number(id);
    impresion = qobject_cast<Tfimpraplicacionp*>(kv::crear_ventana("Tfimpraplicacionp"));
    EXPECT_TRUE(impresion);
    if (!impresion) return std::nullopt;
    EXPECT_TRUE(fdmcxp->id_aplicacion.isEmpty()) << "the print takes the id and clears the field";
    impresion->nombre_pdf = "AplicacionPrueba";
    const QString ruta = impresion->generar_pdf();
    if (ruta.isEmpty()) return std::nullopt;
    return LectorPdf(ruta);
  }
  kv::test::Entorno e;
  QPointer<Tfimpraplicacionp> impresion;
};

// What the view shows of the demo's application; the hand-over stays; F11 is no key of the window.
TEST_F(AplicacionProveedor, VistaDelDemo) {
  auto* w = abrir(1);
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(fdmcxp->id_aplicacion, "1") << "the view leaves the hand-over";
  EXPECT_EQ(w->windowTitle(), "Consulta Aplicaciones  Proveedores");
  EXPECT_EQ(w->CBPrefijo->currentText() + w->ENumero->text(), "APP000001");
  EXPECT_FALSE(w->CBPrefijo->isEnabled());
  EXPECT_EQ(w->ENombre->text(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(w->Cdaplica->registros(), 2);
  EXPECT_EQ(w->Cdaplica->texto("NOMTIPO").trimmed(), "FACTCOMP");
  // One side of the crossing: the invoice it pays, not the advance that pays it too.
  EXPECT_EQ(w->DBGrid1->suma("APPD_APLICADO")->text(), "116,500.00");
  EXPECT_TRUE(w->LAuditoria->text().startsWith("ID:1 Registro: 20")) << w->LAuditoria->text().toStdString();
  EXPECT_TRUE(w->PAnulado->isHidden());
  for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
    if (l->objectName().isEmpty() || l->objectName().startsWith("qt_") || l->objectName().startsWith("Filtro_"))
      continue;
    EXPECT_TRUE(l->isReadOnly()) << l->objectName().toStdString();
  }
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(1), 0) << "F11 is not bound";
  delete w;
  e.dialogos.limpiar_registro();
  EXPECT_EQ(abrir(999), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList({QString::fromUtf8("No se encuentra la  Aplicación solicitada. ")}));
}

// The grid's export offers the English file types under the name "APLICACIONCXP"; with the Excel type "pagos.XLS"
// keeps its name and "pagos" gets ".xls".
TEST_F(AplicacionProveedor, ExportaLaGrilla) {
  auto* w = abrir(1);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->DBGrid1->nombre_archivo, "APLICACIONCXP");
  ASSERT_EQ(w->DBGrid1->tipos_archivo.size(), 5);
  EXPECT_EQ(w->DBGrid1->tipos_archivo[1], "Comma separated values (*.csv)");
  QTemporaryDir dir;
  for (const auto& [nombre, esperado] :
       std::vector<std::pair<QString, QString>>{{"pagos.XLS", "pagos.XLS"}, {"pagos", "pagos.xls"}}) {
    SCOPED_TRACE(nombre.toStdString());
    e.dialogos.dar_archivo(dir.filePath(nombre), 4);
    w->DBGrid1->Guardarseleccin1Click();
    EXPECT_TRUE(QFile::exists(dir.filePath(esperado)));
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("pagos.XLS.xls")));
}

// The button posts the distribution of the application, balanced in both books: the payable debited, the advance
// credited; the next press opens its voucher instead of posting again.
TEST_F(AplicacionProveedor, PostaConElBoton) {
  auto* w = abrir(1);
  ASSERT_TRUE(w);
  e.dialogos.limpiar_registro();
  revisar(true);
  w->SBContabiliza->click();
  EXPECT_TRUE(mensajes().empty()) << mensajes().join(" | ").toStdString();
  ASSERT_EQ(comprobantes(1), 1);
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 1), std::pair(Decimal(116500), Decimal(116500)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", 1), std::pair(Decimal(116500), Decimal(116500)));
  const auto lineas =
      kv::filas(fdm->Ketrova,
                "SELECT D.CUEN_COD, D.CODE_DEBITO FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO "
                "E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 53 AND E.ENCO_IDREF = 1 "
                "ORDER BY D.CODE_ITEM");
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(kv::texto_valor(lineas[0][0]).trimmed(), "220505");
  EXPECT_EQ(kv::texto_valor(lineas[1][0]).trimmed(), "133005");
  w->SBContabiliza->click();
  EXPECT_EQ(comprobantes(1), 1);
}

// What stops the posting, and a failure at each step: nothing half-way; a cancelled application is refused.
TEST_F(AplicacionProveedor, PostaSeDetieneYFallaEnCadaPaso) {
  sql("UPDATE APLICACION_PROVEEDOR_DETALLE SET APPD_APLICADO = 100000 WHERE APPR_ID = 1 AND APPD_ITEM = 2");
  auto* w = abrir(1);
  ASSERT_TRUE(w);
  revisar(false);
  e.dialogos.limpiar_registro();
  w->SBContabiliza->click();
  EXPECT_EQ(comprobantes(1), 0);
  EXPECT_TRUE(mensajes().join(" | ").contains("no está balanceada")) << mensajes().join(" | ").toStdString();
  sql("UPDATE APLICACION_PROVEEDOR_DETALLE SET APPD_APLICADO = 116500 WHERE APPR_ID = 1 AND APPD_ITEM = 2");
  for (const char* paso : {"comprobante", "interfaz", "contabilice", "revision", "pendiente"}) {
    SCOPED_TRACE(paso);
    kv::antes_de_paso_vista() = [paso](const QString& p) {
      if (p == paso) throw kv::DbError("Falla de prueba en " + p, {});
    };
    e.dialogos.limpiar_registro();
    if (QString(paso) == "pendiente") revisar(true);
    w->SBContabiliza->click();
    EXPECT_EQ(comprobantes(1), 0);
    EXPECT_TRUE(e.dialogos.vio("Falla de prueba en")) << e.dialogos.textos().join(" | ").toStdString();
  }
  kv::antes_de_paso_vista() = {};
  revisar(true);
  w->SBContabiliza->click();
  EXPECT_EQ(comprobantes(1), 1);
  delete w;

  w = abrir(2);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->PAnulado->isHidden());
  EXPECT_TRUE(w->LAnulado->text().startsWith(QString::fromUtf8("Aplicación registrada dos veces")));
  EXPECT_FALSE(w->SBContabiliza->isEnabled());
  w->SBContabiliza->click();
  EXPECT_EQ(comprobantes(2), 0);
}

// Nine applied documents on a layout of 5 lines: with pages, 4 on page 1 (the detail starts one line down) and 5 on
// page 2, "NUMERO PAGINA" 1 and 2; without pages, 4 rows only.
TEST_F(AplicacionProveedor, NueveFilasACincoPorPagina) {
  sql("DELETE FROM APLICACION_PROVEEDOR_DETALLE WHERE APPR_ID = 1");
  for (int i = 1; i <= 9; ++i)
    sql("INSERT INTO APLICACION_PROVEEDOR_DETALLE (APPR_ID, APPD_ITEM, APPD_TIPODOC, APPD_IDDOC, APPD_PREFIJO, "
        "APPD_NUMERO, APPD_APLICADO) VALUES (1, ?, 51, 1, 'NDP', ?, 10)",
        {i, QString("00000%1").arg(i)});
  for (bool paginas : {true, false}) {
    SCOPED_TRACE(paginas);
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = 53").arg(t));
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE) VALUES (53, 'APP', 5, ?, 40, 'Arial', 9)",
        {QString(paginas ? "S" : "N")});
    sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
        "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_ITEM) VALUES (53, 'APP', 'NUMERO PAGINA', 'S', 100, 60, 4, 1, 'N', "
        "'N', 1)");
    sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
        "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_ITEM) VALUES (53, 'APP', 'NUMDOC', 'S', 100, 100, 6, 1, 'S', 'N', "
        "2)");
    const auto p = pdf(1);
    ASSERT_TRUE(p) << e.dialogos.textos().join(" | ").toStdString();
    if (paginas) {
      ASSERT_EQ(p->paginas(), 2);
      EXPECT_EQ(p->renglones(0), QStringList({"1", "000001", "000002", "000003", "000004"}));
      EXPECT_EQ(p->renglones(1), QStringList({"2", "000005", "000006", "000007", "000008", "000009"}));
    } else {
      ASSERT_EQ(p->paginas(), 1);
      EXPECT_EQ(p->renglones(0), QStringList({"1", "000001", "000002", "000003", "000004"}));
    }
  }
}

// The demo as shipped: both applications print on the demo's layout.
TEST_F(AplicacionProveedor, LasAplicacionesDelDemoImprimen) {
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    const auto p = pdf(id);
    ASSERT_TRUE(p) << e.dialogos.textos().join(" | ").toStdString();
    const QString texto = p->renglones(0).join(" ");
    EXPECT_TRUE(texto.contains("APLICACION CUENTAS POR PAGAR")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString("00000%1").arg(id))) << texto.toStdString();
  }
}

}  // namespace
