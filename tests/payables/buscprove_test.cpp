// "Búsqueda de Acreedores" (Tfbuscprove) on the demo company, opened through the registry inside an MDI area as the
// import invoice and the menus open it: searches typed into "Buscar:" (anywhere and from, a quote, the LIKE
// wildcards as text, the four columns), a title click listing carriers, the picker's Enter and Esc, Enter in the
// search box, F3 with and without its right, F5 by module, F8 and F9 handing the NIT over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/modproveedor.h"
#include "payables/registro.h"
#include "tests/payables/ventanas_proveedor.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

using kv::test::procesar_ventanas_proveedor;

class Buscprove : public kv::test::VentanasProveedor {
 protected:
  void SetUp() override {
    VentanasProveedor::SetUp();
    acceso("COMPRAS", 12, true);
    acceso("COMPRAS", 0, true);
    struct Alta {
      const char *nit, *nombre, *trans, *contacto;
    };
    for (const Alta& a : {Alta{"900600001", "CARNES DEL VALLE", "N", "ANA"}, Alta{"900600002", "oscar duarte", "N", ""},
                          Alta{"900600003", "D'CARO LTDA", "N", ""}, Alta{"900600004", "100% CARGA", "N", ""},
                          Alta{"900600005", "100X CARGA", "N", ""}, Alta{"900600006", "CARGA EXPRESS", "S", ""},
                          Alta{"900600007", "DAVID_CARO", "N", "CAROLINA"}, Alta{"900600008", "DAVIDXCARO", "N", ""}}) {
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV, TERC_TRANS, TERC_CONTACTO) "
                   "VALUES (?, ?, 'J', 'S', ?, ?)",
                   {a.nit, a.nombre, a.trans, a.contacto});
      kv::ejecutar(fdm->Ketrova, "INSERT INTO PROVEEDORES (TERC_NIT, PROV_COD) VALUES (?, ?)",
                   {a.nit, QString("P") + QString(a.nit).right(2)});
    }
  }
  Tfbuscprove* abrir(bool mantenimiento) {
    fdm->modo_mantenimiento = mantenimiento;
    QWidget* w = kv::crear_ventana("Tfbuscprove");
    if (!w) return nullptr;
    kv::mostrar_hija(w);
    procesar_ventanas_proveedor();
    v = qobject_cast<Tfbuscprove*>(w);
    return v;
  }
  void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, Qt::Key(k), m);
    procesar_ventanas_proveedor();
  }
  // Types the text into "Buscar:" and presses Enter there.
  void buscar(const QString& texto) {
    v->EBuscar->setFocus();
    v->EBuscar->clear();
    QTest::keyClicks(v->EBuscar, texto);
    tecla(v->EBuscar, Qt::Key_Return);
  }
  // The names listed of the test's suppliers, in the grid's order.
  QStringList nombres() {
    QStringList r;
    for (int i = 0; i < v->QProveedores->registros(); ++i)
      if (v->QProveedores->valor(i, "TERC_NIT").toString().trimmed().startsWith("9006"))
        r << v->QProveedores->valor(i, "TERC_NOM").toString().trimmed();
    return r;
  }
  bool abierta() { return !area.subWindowList().isEmpty() && v; }

  QPointer<Tfbuscprove> v;
};

struct CasoBusqueda {
  const char* nombre;
  const char* columna;  // the radio button's object name
  const char* texto;
  bool cualquiera;
  QStringList esperado;
};

class BuscproveBusqueda : public Buscprove, public ::testing::WithParamInterface<CasoBusqueda> {};

TEST_P(BuscproveBusqueda, ListaLoQueSeEscribe) {
  const CasoBusqueda& c = GetParam();
  ASSERT_TRUE(abrir(false));
  v->findChild<QRadioButton*>(c.columna)->setChecked(true);
  v->CkCualquiera->setChecked(c.cualquiera);
  buscar(c.texto);
  EXPECT_EQ(nombres(), c.esperado);
  EXPECT_TRUE(abierta()) << "Enter in the search box never selects";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BuscproveBusqueda,
    ::testing::Values(CasoBusqueda{"car_en_cualquier_posicion",
                                   "RaNombre",
                                   "car",
                                   true,
                                   {"100% CARGA", "100X CARGA", "CARNES DEL VALLE", "D'CARO LTDA", "DAVIDXCARO",
                                    "DAVID_CARO", "oscar duarte"}},
                      CasoBusqueda{"car_desde",
                                   "RaNombre",
                                   "car",
                                   false,
                                   {"CARNES DEL VALLE", "D'CARO LTDA", "DAVIDXCARO", "DAVID_CARO", "oscar duarte"}},
                      CasoBusqueda{"comilla", "RaNombre", "D'CA", true, {"D'CARO LTDA"}},
                      CasoBusqueda{"porcentaje_como_texto", "RaNombre", "0% C", true, {"100% CARGA"}},
                      CasoBusqueda{"subrayado_como_texto", "RaNombre", "D_C", true, {"DAVID_CARO"}},
                      CasoBusqueda{"transportador_no_se_lista", "RaNombre", "EXPRESS", true, {}},
                      CasoBusqueda{"por_nit", "RaNit", "900600002", true, {"oscar duarte"}},
                      CasoBusqueda{"por_codigo", "RaCodigo", "P07", true, {"DAVID_CARO"}},
                      CasoBusqueda{"por_contacto", "RaContacto", "caro", true, {"DAVID_CARO"}}),
    kv::test::PorNombre());

// A title click lists every supplier third party, the carrier among them, ordered by that column, and later
// searches keep that base.
TEST_F(Buscprove, TituloListaTransportadores) {
  ASSERT_TRUE(abrir(true));
  buscar("EXPRESS");
  EXPECT_TRUE(nombres().isEmpty());
  const int col = v->DBGrid1->modelo()->columna("PROV_COD");
  ASSERT_GE(col, 0);
  QTest::mouseClick(v->DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(v->DBGrid1->horizontalHeader()->sectionViewportPosition(col) + 5, 5));
  procesar_ventanas_proveedor();
  EXPECT_EQ(nombres(), QStringList{"CARGA EXPRESS"});
  buscar("CARGA");
  EXPECT_EQ(nombres(), (QStringList{"100% CARGA", "100X CARGA", "CARGA EXPRESS"}));
}

// Picker: Enter on a row hands its NIT over and closes; Esc leaves the hand-over as it was.
TEST_F(Buscprove, EleccionConEnterYEsc) {
  fdmter->nit_elegido = "ANTERIOR";
  ASSERT_TRUE(abrir(false));
  tecla(v->DBGrid1, Qt::Key_Escape);
  EXPECT_FALSE(abierta());
  EXPECT_EQ(fdmter->nit_elegido, "ANTERIOR");

  ASSERT_TRUE(abrir(false));
  buscar("oscar");
  v->DBGrid1->setFocus();
  tecla(v->DBGrid1, Qt::Key_Return);
  EXPECT_FALSE(abierta());
  EXPECT_EQ(fdmter->nit_elegido, "900600002");
}

// In maintenance Enter opens the editor on the row's supplier; F8 and F9 open the supplier's open payables and
// movements, which take the NIT (none left waiting), and F8 leaves the maintenance flag off.
TEST_F(Buscprove, MantenimientoAbreElEditorYLasConsultas) {
  ASSERT_TRUE(abrir(true));
  buscar("oscar");
  v->DBGrid1->setFocus();
  tecla(v->DBGrid1, Qt::Key_Return);
  auto* editor = area.findChild<Tfmodproveedor*>();
  ASSERT_TRUE(editor) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->ENit->text(), "900600002");
  editor->close();
  procesar_ventanas_proveedor();
  QApplication::setActiveWindow(v->window());
  v->DBGrid1->setFocus();
  for (const char* clase : {"Tfconscxpagar", "Tfmovimientos"}) {
    QApplication::setActiveWindow(v->window());
    v->DBGrid1->setFocus();
    tecla(v->DBGrid1, QString(clase) == "Tfconscxpagar" ? Qt::Key_F8 : Qt::Key_F9);
    QMdiSubWindow* s = area.activeSubWindow();
    ASSERT_TRUE(s && s->widget()->inherits(clase)) << clase;
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_FALSE(fdm->modo_mantenimiento);
  }
}

// F3 asks, deletes a supplier without documents and keeps one with documents (the database refuses it, told);
// without the right the window closes.
TEST_F(Buscprove, EliminarConYSinDerecho) {
  ASSERT_TRUE(abrir(true));
  buscar("100X");
  ASSERT_EQ(nombres(), QStringList{"100X CARGA"});
  e.dialogos.responder(true);
  tecla(v->DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente el tercero con NIT 900600005 ?"));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT = '900600005'").toInt(), 0);
  EXPECT_TRUE(nombres().isEmpty());

  const QString con_documentos =
      kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 TERC_NIT FROM FACTURAS_COMPRA ORDER BY FACO_ID")
          .toString()
          .trimmed();
  v->RaNit->setChecked(true);
  buscar(con_documentos);
  ASSERT_EQ(v->QProveedores->registros(), 1);
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  tecla(v->DBGrid1, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.registro().size(), 2u) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(v->QProveedores->registros(), 1);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT = ?", {con_documentos}).toInt(),
            1);

  acceso("COMPRAS", 12, false);
  e.dialogos.limpiar_registro();
  tecla(v->DBGrid1, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
  EXPECT_FALSE(abierta());
}

// F5 by module: refused in "C. X PAGAR" without COMPRAS 0 (the window stays), nothing at all at the counter.
TEST_F(Buscprove, NuevoSegunElModulo) {
  ASSERT_TRUE(abrir(true));
  acceso("COMPRAS", 0, false);
  tecla(v->DBGrid1, Qt::Key_F5);
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
  EXPECT_TRUE(abierta());
  fdm->modulo = "CAJA";
  e.dialogos.limpiar_registro();
  fdm->barra()->timer_vencido();
  tecla(v->DBGrid1, Qt::Key_F5);
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_TRUE(fdm->barra()->texto().isEmpty());
}

}  // namespace
