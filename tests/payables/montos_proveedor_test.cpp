// The supplier's amounts and days in "Modificar acreedor" (F4 of the supplier list) and "Nuevo acreedor" (F5), typed
// by keys: a text that is no value of what its field holds (money, a percent, the ICA rate per thousand, a count of
// days) is refused with a
// message naming the field, when the field is left and when F2 reads it still being typed, the text stays to be
// mended and nothing is stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "payables/buscprove.h"
#include "payables/ficha_proveedor.h"
#include "payables/modproveedor.h"
#include "payables/nvoproveedor.h"
#include "tests/payables/ventanas_proveedor.h"
#include "ui/grilla.h"

namespace {

using kv::test::procesar_ventanas_proveedor;

class MontosProveedor : public kv::test::VentanasProveedor {
 protected:
  void SetUp() override {
    VentanasProveedor::SetUp();
    acceso("COMPRAS", 0, true);
    kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  }
  // The supplier list in maintenance; F4 on the supplier of that NIT, or F5 for a new one.
  FichaProveedor* abrir_ficha(const QString& nit) {
    fdm->modo_mantenimiento = true;
    auto* l = static_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
    if (!l) return nullptr;
    kv::mostrar_hija(l);
    procesar_ventanas_proveedor();
    if (!nit.isEmpty()) {
      l->RaNit->setChecked(true);
      l->EBuscar->setFocus();
      QTest::keyClicks(l->EBuscar, nit);
      QTest::keyClick(l->EBuscar, Qt::Key_Return);
    }
    l->DBGrid1->setFocus();
    QTest::keyClick(l->DBGrid1, nit.isEmpty() ? Qt::Key_F5 : Qt::Key_F4);
    procesar_ventanas_proveedor();
    FichaProveedor* f = nit.isEmpty() ? static_cast<FichaProveedor*>(area.findChild<Tfnvoproveedor*>())
                                      : static_cast<FichaProveedor*>(area.findChild<Tfmodproveedor*>());
    if (f) QApplication::setActiveWindow(f->window());
    return f;
  }
  // The field's tab brought forward, its text replaced by keys.
  static void escribir(FichaProveedor* f, QLineEdit* c, const QString& texto) {
    for (int i = 0; i < f->PageControl1->count(); ++i)
      if (f->PageControl1->widget(i)->isAncestorOf(c)) f->PageControl1->setCurrentIndex(i);
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
  }
  // The supplier's figures, joined by "/".
  QString proveedor(const QString& nit) {
    QStringList r;
    for (const char* c : {"PROV_CUPO", "PROV_DTOPPAGP", "PROV_ORDMIN", "PROV_RETEFTE", "PROV_RTFTEBASE", "PROV_RTEIVA",
                          "PROV_RTIVABASE", "PROV_RTEICA", "PROV_RTICABASE", "PROV_RTCREE", "PROV_DIASE",
                          "PROV_DIASPAGO", "PROV_DTOPPAGD"})
      r << kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, QString("SELECT %1 FROM PROVEEDORES WHERE TERC_NIT = ?").arg(c), {nit}));
    return r.join("/");
  }
};

struct CasoMonto {
  QLineEdit* FichaProveedor::*campo;
  const char* texto;
  const char* mensaje;
};

const CasoMonto kCasosMonto[] = {
    {&FichaProveedor::ECupo, "-1000",
     "'-1000' no es un valor válido para el campo Cupo crédito: no puede ser negativo."},
    {&FichaProveedor::ECupo, "1e+20", "'1e+20' no es un valor válido para el campo Cupo crédito"},
    {&FichaProveedor::EDtoppagp, "150",
     "'150' no es un valor válido para el campo Porc. Dto.P.Pago: un porcentaje va de 0 a 100."},
    {&FichaProveedor::EOrdmin, "-5", "'-5' no es un valor válido para el campo Pedido mínimo: no puede ser negativo."},
    {&FichaProveedor::ERetefte, "-2.5",
     "'-2.5' no es un valor válido para el campo Porcentaje retención: un porcentaje va de 0 a 100."},
    {&FichaProveedor::ERtftebase, "-1", "'-1' no es un valor válido para el campo Base mínima: no puede ser negativo."},
    {&FichaProveedor::ERteiva, "101",
     "'101' no es un valor válido para el campo Porcentaje ReteIVA: un porcentaje va de 0 a 100."},
    {&FichaProveedor::ERteica, "1500",
     "'1500' no es un valor válido para el campo Porcentaje ReteICA: una tarifa por mil va de 0 a 1000."},
    {&FichaProveedor::ERticabase, "abc", "'abc' no es un valor válido para el campo Base mínima"},
    {&FichaProveedor::ERtcree, "-0.4",
     "'-0.4' no es un valor válido para el campo Porcentaje AutoRenta: un porcentaje va de 0 a 100."},
    {&FichaProveedor::EDiase, "-3", "'-3' no es un valor válido para el campo Días entrega: no puede ser negativo."},
    {&FichaProveedor::EDiaspago, "30 dias", "'30 dias' no es un número entero válido para el campo Días pago"},
    {&FichaProveedor::EDtoppagd, "-10",
     "'-10' no es un valor válido para el campo Días Dto.P.Pago: no puede ser negativo."},
};

// The drinks distributor edited: each bad amount refused on leaving its field and by F2, the window open, the
// supplier's row as it was.
TEST_F(MontosProveedor, EditorRechazaYNoGuarda) {
  QPointer<FichaProveedor> f = abrir_ficha("900111222");
  ASSERT_TRUE(f) << mensajes();
  const QString antes = proveedor("900111222");
  for (const bool por_f2 : {false, true})
    for (const CasoMonto& c : kCasosMonto) {
      QLineEdit* campo = f->*c.campo;
      SCOPED_TRACE(campo->objectName().toStdString() + " " + c.texto + (por_f2 ? " F2" : " Tab"));
      e.dialogos.limpiar_registro();
      escribir(f, campo, c.texto);
      QTest::keyClick(campo, por_f2 ? Qt::Key_F2 : Qt::Key_Tab);
      procesar_ventanas_proveedor();
      EXPECT_EQ(e.dialogos.textos(), QStringList{c.mensaje});
      ASSERT_TRUE(f);
      EXPECT_EQ(campo->text(), c.texto);
      EXPECT_EQ(QApplication::focusWidget(), campo);
      EXPECT_EQ(proveedor("900111222"), antes);
      escribir(f, campo, "0");
      QTest::keyClick(campo, Qt::Key_Return);
    }
}

// A new supplier with a bad withholding percent is not stored; mended, F2 stores it with what was typed.
TEST_F(MontosProveedor, NuevoRechazaYNoGuarda) {
  QPointer<FichaProveedor> f = abrir_ficha("");
  ASSERT_TRUE(f) << mensajes();
  escribir(f, f->ENit, "900777001");
  QTest::keyClick(f->ENit, Qt::Key_Tab);
  escribir(f, f->ENombre, "ACEITES DEL SUR S.A.S.");
  QTest::keyClick(f->ENombre, Qt::Key_Tab);
  escribir(f, f->ECodigo, "ACSUR");
  QTest::keyClick(f->ECodigo, Qt::Key_Tab);
  e.dialogos.limpiar_registro();
  escribir(f, f->ERetefte, "250");
  QTest::keyClick(f->ERetefte, Qt::Key_F2);
  procesar_ventanas_proveedor();
  EXPECT_EQ(
      e.dialogos.textos(),
      QStringList{"'250' no es un valor válido para el campo Porcentaje retención: un porcentaje va de 0 a 100."});
  ASSERT_TRUE(f);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM PROVEEDORES WHERE TERC_NIT = '900777001'").toInt(), 0);
  escribir(f, f->ERetefte, "2.5");
  QTest::keyClick(f->ERetefte, Qt::Key_F2);
  procesar_ventanas_proveedor();
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT PROV_RETEFTE FROM PROVEEDORES WHERE TERC_NIT = '900777001'")
                .value<kv::Decimal>(),
            *kv::Decimal::parse("2.5"))
      << mensajes();
  EXPECT_EQ(fdm->barra()->texto(), "El acreedor 900777001 ACEITES DEL SUR S.A.S. quedó grabado.");
}

}  // namespace
