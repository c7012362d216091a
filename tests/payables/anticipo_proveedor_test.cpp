// The supplier advance view (Tfconsanticipocxp) and its print (Tfimpranticipoprv) on the demo's advances: ANP 000001
// (id 1, 1,000,000 plus 19% VAT, 2.5% withheld, 4,000 of CREE self-withheld) and ANP 000002 (id 2, cancelled). What
// the view shows (CREE never subtracted), its right and its cancellation text; the print's items read back from the
// test CUPS queue with poppler, the cancelled picture and the copy counter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/consanticipocxp.h"
#include "payables/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/impresion_anticipo.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::ColaCruda;

namespace {

class AnticipoProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    como("ADMIN");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_payables();
  }
  void TearDown() override {
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
    if (!antes_.isNull()) qputenv("LPDEST", antes_);
  }
  void como(const QString& usuario) {
    e.conectar(usuario);
    fdm->principal().es_administrador = usuario == "ADMIN";
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  Tfconsanticipocxp* abrir(int id) {
    fdmcxp->id_anticipo = QString::number(id);
    auto* w = qobject_cast<Tfconsanticipocxp*>(kv::crear_ventana("Tfconsanticipocxp"));
    if (w) w->show();
    return w;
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
  // The layout of the demo's prefix with these items, one a row.
  void formato(const QStringList& items) {
    sql("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 55");
    sql("DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 55");
    int y = 60, n = 0;
    for (const QString& d : items) {
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (55, 'ANP', ?, 'S', 100, ?, 60, 1, "
          "'N', 'N', '0', ?)",
          {d, y, ++n});
      y += 40;
    }
  }
  // F2 of the view on the advance, answered by F2 of its print; the page the queue received.
  std::optional<kv::test::LectorPdf> imprimir(int id) {
    auto* w = abrir(id);
    EXPECT_TRUE(w);
    if (!w) return std::nullopt;
    e.dialogos.al_ejecutar([](QDialog* d) {
      auto* p = qobject_cast<Tfimpranticipoprv*>(d);
      EXPECT_TRUE(p) << d->objectName().toStdString();
      if (!p) return int(QDialog::Rejected);
      EXPECT_TRUE(fdmcxp->id_anticipo.isEmpty()) << "the print takes the id and clears the field";
      QTest::keyClick(p, Qt::Key_F2);
      return int(QDialog::Accepted);
    });
    QTest::keyClick(w, Qt::Key_F2);
    delete w;
    return cola_->siguiente();
  }
  int copias(int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 55 AND "
                           "CPDO_IDDOC = ?",
                           {id})
        .toInt();
  }
  kv::test::Entorno e;
  std::unique_ptr<ColaCruda> cola_;
  QByteArray antes_;
};

// The demo's advance: its amounts, "Total" with VAT and "Neto:" less the three withholdings, the CREE
// self-withholding shown and never subtracted, even when it changes; every box read-only; the hand-over cleared.
TEST_F(AnticipoProveedor, VistaNetoSinAutorretencion) {
  for (const char* cree : {"4000", "500"}) {
    SCOPED_TRACE(cree);
    sql(QString("UPDATE ANTICIPOS_PROVEEDOR SET ANPR_RTCREEM = %1 WHERE ANPR_ID = 1").arg(cree));
    auto* w = abrir(1);
    ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_TRUE(fdmcxp->id_anticipo.isEmpty());
    EXPECT_EQ(w->EPrefijo->text() + w->ENumero->text(), "ANP000001");
    EXPECT_EQ(w->ENombre->text(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
    EXPECT_EQ(w->ETotal->text(), "1,190,000.00");
    EXPECT_EQ(w->ENeto->text(), "1,165,000.00");
    EXPECT_EQ(w->ECreeMonto->text(), Decimal(QString(cree).toLongLong()).toGrouped(2));
    EXPECT_EQ(w->EObs->toPlainText(), "Se descuenta de la factura del pedido.");
    EXPECT_TRUE(w->LAuditoria->text().startsWith("ID:1 Registro: 20")) << w->LAuditoria->text().toStdString();
    EXPECT_TRUE(w->PAnulado->isHidden());
    for (QLineEdit* l : w->findChildren<QLineEdit*>()) EXPECT_TRUE(l->isReadOnly()) << l->objectName().toStdString();
    delete w;
  }
}

// The cancelled advance shows its reason; a user without option 51 of "C. X PAGAR" gets the refusal and no window,
// and the hand-over is empty afterwards.
TEST_F(AnticipoProveedor, AnuladoYDerechoNegado) {
  auto* w = abrir(2);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->PAnulado->isHidden());
  EXPECT_TRUE(w->LAnulado->text().startsWith("Anticipo registrado dos veces")) << w->LAnulado->text().toStdString();
  delete w;
  como("CAJERO");
  e.dialogos.limpiar_registro();
  EXPECT_EQ(abrir(1), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  EXPECT_TRUE(fdmcxp->id_anticipo.isEmpty());
  sql("INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', 'C. X PAGAR', 51, "
      "'S')");
  EXPECT_TRUE(abrir(1));
}

// The print's items of the supplier's vocabulary; a name it does not know ("TOTAL") prints nothing; every print
// counts a copy and the next one shows the new copy's name.
TEST_F(AnticipoProveedor, ItemsYContadorDeCopias) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CXPAGAR', 'DOCUMENTOS', "
      "'LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.', 'SI') "
      "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CXPAGAR', 'GENERAL', 'PREVISUALIZAR IMPRESION DE DOCUMENTOS', "
      "'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  fdm->cargue_configuracion();
  sql("UPDATE PROVEEDORES SET PROV_CODIGOINT = 'INT-77' WHERE TERC_NIT = '900111222'");
  formato({"NUMERO BARRAS", "COD PROVEEDOR", "COD INTERNO", "TOTAL", "OBSERVACION", "RETENCION CREE MONTO",
           "NOMBRE COPIA", "FECHA REGISTRO"});
  const QString registro =
      kv::valor_unico(fdm->Ketrova,
                      "SELECT FIRST 1 AUDI_FECHA FROM AUDITORIA WHERE TIDO_COD = 55 AND AUDI_IDDOC = 1 "
                      "AND AUDI_OPER = 'I' ORDER BY AUDI_ID DESC")
          .toDate()
          .toString("yyyy/MM/dd");
  const int antes = copias(1);
  const auto p = imprimir(1);
  ASSERT_TRUE(p && p->valido()) << e.dialogos.textos().join(" | ").toStdString();
  const QStringList r = p->renglones(0);
  ASSERT_EQ(r.size(), 7) << r.join(" / ").toStdString();
  EXPECT_EQ(r[0], "*000001*");
  EXPECT_EQ(r[1], "900111222");
  EXPECT_EQ(r[2], "INT-77");
  EXPECT_EQ(r[3], "Se descuenta de la factura del pedido.");
  EXPECT_TRUE(r[4].contains("4,000")) << r[4].toStdString();
  EXPECT_EQ(r[5], "ORIGINAL");
  EXPECT_EQ(r[6], registro);
  EXPECT_EQ(copias(1), antes + 1);
  const auto segunda = imprimir(1);
  ASSERT_TRUE(segunda && segunda->valido());
  EXPECT_EQ(segunda->renglones(0).value(5), "COPIA 1");
}

// A cancelled advance prints "anulado.bmp" across the page; one in force does not.
TEST_F(AnticipoProveedor, ImpresionDelAnulado) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CXPAGAR', 'GENERAL', 'PREVISUALIZAR IMPRESION DE DOCUMENTOS', "
      "'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  fdm->cargue_configuracion();
  QImage negra(60, 60, QImage::Format_RGB32);
  negra.fill(Qt::black);
  QByteArray bmp;
  {
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    negra.save(&b, "BMP");
  }
  e.inst.escribir_archivo("anulado.bmp", bmp);
  formato({"NUMERO", "NOMBRE COMPANIA"});
  for (int id : {2, 1}) {
    SCOPED_TRACE(id);
    const auto p = imprimir(id);
    ASSERT_TRUE(p && p->valido()) << e.dialogos.textos().join(" | ").toStdString();
    // The darkest row of the page: the picture covers it from side to side, text never does.
    const QImage img = p->imagen(0, 30);
    int oscuros = 0;
    for (int y = 0; y < img.height(); ++y) {
      int fila = 0;
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 100) ++fila;
      oscuros = std::max(oscuros, fila);
    }
    if (id == 2)
      EXPECT_GT(oscuros, img.width() * 8 / 10);
    else
      EXPECT_LT(oscuros, img.width() / 2);
  }
}

}  // namespace
