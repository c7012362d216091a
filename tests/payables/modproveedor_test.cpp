// "Modificar acreedor" (Tfmodproveedor) on the demo company, opened from the supplier list's F4 and typed by keys: a
// legal person's name kept, a person's name recomposed, the responsibilities list, the group's accounts on Yes and
// not on No, a fourth contact, a refused store keeping the window, no right to save, an unknown NIT.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/registro.h"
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
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

using kv::test::procesar_ventanas_proveedor;

class EditorProveedor : public kv::test::VentanasProveedor {
 protected:
  void SetUp() override {
    VentanasProveedor::SetUp();
    if (!demo_) kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  }
  bool demo_ = false;
  // The supplier list in maintenance, the supplier found by its NIT, then F4.
  Tfmodproveedor* abrir(const QString& nit) {
    fdm->modo_mantenimiento = true;
    auto* l = static_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
    if (!l) return nullptr;
    kv::mostrar_hija(l);
    procesar_ventanas_proveedor();
    l->RaNit->setChecked(true);
    l->EBuscar->setFocus();
    QTest::keyClicks(l->EBuscar, nit);
    QTest::keyClick(l->EBuscar, Qt::Key_Return);
    l->DBGrid1->setFocus();
    QTest::keyClick(l->DBGrid1, Qt::Key_F4);
    procesar_ventanas_proveedor();
    w = area.findChild<Tfmodproveedor*>();
    if (w) QApplication::setActiveWindow(w->window());
    return w;
  }

  void tecla(int k) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key(k));
    procesar_ventanas_proveedor();
  }
  QString uno(const QString& sql) { return kv::valor_unico(fdm->Ketrova, sql).toString(); }

  QPointer<Tfmodproveedor> w;
};

// A legal person (type 31): the name parts are off and empty, the name typed is the one stored, the audit mark is
// shown, the responsibilities chosen in the list are stored in list order, and F2 closes.
TEST_F(EditorProveedor, PersonaJuridicaYResponsabilidades) {
  ASSERT_TRUE(abrir("805017300")) << mensajes();
  EXPECT_FALSE(w->EApellido1->isEnabled());
  EXPECT_TRUE(w->ENombre->isEnabled());
  EXPECT_TRUE(w->ENit->isReadOnly());
  EXPECT_TRUE(w->LRegistro->text().startsWith("Registro: "));
  teclear(w->ENombre, "LACTEOS DEL VALLE SAS");
  w->PageControl1->setCurrentIndex(1);
  QTest::mouseClick(w->BResp, Qt::LeftButton);
  ASSERT_TRUE(w->LResponsabilidades->isVisible());
  for (int fila : {3, 0}) {
    const QRect r = w->LResponsabilidades->visualItemRect(w->LResponsabilidades->item(fila));
    QTest::mouseClick(w->LResponsabilidades->viewport(), Qt::LeftButton, {}, r.center());
  }
  w->EObs->setFocus();
  procesar_ventanas_proveedor();
  EXPECT_FALSE(w->LResponsabilidades->isVisible());
  EXPECT_EQ(w->ERespRut->text(), "O-13,O-47");
  tecla(Qt::Key_F2);
  EXPECT_FALSE(w) << mensajes();
  EXPECT_EQ(uno("SELECT TERC_NOM || '/' || TERC_RESPRUT FROM TERCEROS WHERE TERC_NIT = '805017300'"),
            "LACTEOS DEL VALLE SAS/O-13,O-47");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 104 AND AUDI_COD = '805017300' AND AUDI_OPER = 'U'"),
            "1");
}

// Esc with a telephone typed and not stored asks before it is lost (No keeps the editor and the text, Yes closes it
// with nothing stored); F2 stores and closes without asking.
TEST_F(EditorProveedor, EscConLoEscritoSinGrabarPregunta) {
  ASSERT_TRUE(abrir("805017300")) << mensajes();
  const QString antes = uno("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '805017300'");
  teclear(w->ETelefono, "602 9999999");
  e.dialogos.responder(false);
  tecla(Qt::Key_Escape);
  EXPECT_TRUE(e.dialogos.vio("Si cancela ahora perderá los datos no grabados, continuar?")) << mensajes();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->ETelefono->text(), "602 9999999");
  e.dialogos.responder(true);
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(w) << mensajes();
  EXPECT_EQ(uno("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '805017300'"), antes);

  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir("805017300")) << mensajes();
  teclear(w->ETelefono, "602 9999999");
  tecla(Qt::Key_F2);
  EXPECT_FALSE(w) << mensajes();
  EXPECT_FALSE(e.dialogos.vio("perderá")) << mensajes();
  EXPECT_EQ(uno("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '805017300'"), "602 9999999");
}

// A person's second name changed: the name is composed again from the four parts; a contact added after the three
// stored gets number 4.
TEST_F(EditorProveedor, PersonaNaturalYCuartoContacto) {
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV, TERC_APELLIDO1, TERC_NOMBRE1) VALUES "
               "('79555002', 'GOMEZ  ANA ', '13', 'S', 'GOMEZ', 'ANA')");
  kv::ejecutar(fdm->Ketrova, "INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD, PROV_COD) VALUES ('79555002', '02', 'G')");
  for (int i = 1; i <= 3; ++i)
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO TERCEROS_CONTACTOS (TERC_NIT, TECC_ITEM, TECC_NOMBRE) VALUES ('79555002', ?, ?)",
                 {i, QString("C%1").arg(i)});
  ASSERT_TRUE(abrir("79555002")) << mensajes();
  EXPECT_TRUE(w->EApellido1->isEnabled());
  EXPECT_FALSE(w->ENombre->isEnabled());
  teclear(w->ENombre2, "MARIA");
  w->PageControl1->setCurrentIndex(4);
  w->DBGContactos->setFocus();
  QTest::keyClick(w->DBGContactos, Qt::Key_Insert);
  EXPECT_EQ(w->CContactos->valor("TECC_ITEM").toInt(), 4);
  w->CContactos->set_valor("TECC_NOMBRE", "C4");
  w->CContactos->grabar();
  tecla(Qt::Key_F2);
  EXPECT_FALSE(w) << mensajes();
  EXPECT_EQ(uno("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = '79555002'"), "GOMEZ  ANA MARIA");
  EXPECT_EQ(uno("SELECT MAX(TECC_ITEM) FROM TERCEROS_CONTACTOS WHERE TERC_NIT = '79555002'"), "4");
}

// A new group asks whether its accounts come along: No keeps every account, Yes copies the group's.
TEST_F(EditorProveedor, GrupoConYSinSusCuentas) {
  kv::ejecutar(
      fdm->Ketrova,
      "UPDATE PROVEEDORES SET PROV_CTAPAGAR = '220510', PROV_CTACAUSA = '513595' WHERE TERC_NIT = '805017300'");
  for (bool si : {false, true}) {
    SCOPED_TRACE(si);
    ASSERT_TRUE(abrir("805017300")) << mensajes();
    e.dialogos.limpiar_registro();
    e.dialogos.responder(si);
    w->PageControl1->setCurrentIndex(0);
    w->CBGrupo->setFocus();
    QTest::keyClick(w->CBGrupo, Qt::Key_Home);
    procesar_ventanas_proveedor();
    ASSERT_EQ(w->CBGrupo->currentData().toString(), "01");
    EXPECT_TRUE(e.dialogos.vio("Desea cambiar las ctas. contables del proveedor por las del nuevo grupo?"))
        << mensajes();
    EXPECT_EQ(w->ECtapagar->text(), si ? "220505" : "220510");
    EXPECT_EQ(w->ECtartfte->text(), si ? "236540" : "");
    EXPECT_EQ(w->ECtacausa->text(), "513595") << "the expense account is never the group's";
    e.dialogos.responder(true);  // the group changed and not stored is let go
    w->close();
    cerrar_hijas();
  }
}

// A store the database refuses keeps the window open with what was typed; without the right F2 stores nothing,
// says so and Esc closes without storing; an unknown NIT opens nothing.
TEST_F(EditorProveedor, RechazoSinDerechoYNitDesconocido) {
  e.como_dueno({"CREATE EXCEPTION PRUEBA_EDITOR 'rechazado por la prueba'",
                "CREATE TRIGGER PRUEBA_EDITOR_BU FOR TERCEROS BEFORE UPDATE AS BEGIN EXCEPTION PRUEBA_EDITOR; END"});
  ASSERT_TRUE(abrir("805017300")) << mensajes();
  teclear(w->ETelefono, "602 1112233");
  tecla(Qt::Key_F2);
  ASSERT_TRUE(w) << "refused, the editor stays";
  EXPECT_FALSE(e.dialogos.registro().empty());
  EXPECT_EQ(w->ETelefono->text(), "602 1112233");
  e.dialogos.responder(true);  // what was refused is let go
  w->close();
  cerrar_hijas();
  e.como_dueno({"DROP TRIGGER PRUEBA_EDITOR_BU", "DROP EXCEPTION PRUEBA_EDITOR"});

  acceso("C. X PAGAR", 0, false);
  ASSERT_TRUE(abrir("805017300")) << mensajes();
  EXPECT_FALSE(w->SBGrabar->isEnabled());
  teclear(w->ETelefono, "602 9998877");
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F2);
  EXPECT_TRUE(w);
  // The refusal says why, as the supplier windows' other refusals do.
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(w);
  EXPECT_EQ(uno("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '805017300'"), "602 4450011");

  e.dialogos.limpiar_registro();
  fdmter->nit_tercero = "000000001";
  EXPECT_EQ(kv::crear_ventana("Tfmodproveedor"), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Error. No se encontró el tercero."});
}

// A supplier listed in CALI shows its city; the related company's database path shows to an administrator only.
TEST_F(EditorProveedor, CiudadYServidorDeReplica) {
  for (const bool administrador : {false, true}) {
    SCOPED_TRACE(administrador);
    fdm->principal().es_administrador = administrador;
    ASSERT_TRUE(abrir("900111222")) << mensajes();
    EXPECT_EQ(w->CBCiudad->currentText(), "CALI");
    EXPECT_EQ(!w->EServidor->isHidden(), administrador);
    for (QLabel* l : w->findChildren<QLabel*>()) {
      if (l->buddy() == w->EServidor) {
        EXPECT_EQ(!l->isHidden(), administrador);
      }
    }
    w->close();
    cerrar_hijas();
  }
}

class EditorProveedorDemo : public EditorProveedor {
 protected:
  EditorProveedorDemo() { demo_ = true; }
};

// The demo as shipped (its related companies 002 and 003 in the installation's folder, as make-demo.sh leaves
// them): the import invoice's supplier list in picker mode, F4 on the dairy supplier, a new phone, F2: both
// companies hold the supplier with the new phone, and nothing is said.
TEST_F(EditorProveedorDemo, DemoCopiaAlasDosCompanias) {
  e.inst.agregar_compania("002");
  e.inst.agregar_compania("003");
  kv::ejecutar(fdm->Ketrova, "UPDATE REPLICA_COMPRAS SET RPCM_SERVIDOR = ?", {e.inst.servidor()});
  fdm->modo_mantenimiento = false;
  auto* l = static_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
  ASSERT_TRUE(l);
  kv::mostrar_hija(l);
  procesar_ventanas_proveedor();
  ASSERT_TRUE(l->QProveedores->localizar("TERC_NIT", "805017300"));
  l->DBGrid1->setFocus();
  QTest::keyClick(l->DBGrid1, Qt::Key_F4);
  procesar_ventanas_proveedor();
  w = area.findChild<Tfmodproveedor*>();
  ASSERT_TRUE(w) << mensajes();
  QApplication::setActiveWindow(w->window());
  teclear(w->ETelefono, "602 4450099");
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F2);
  EXPECT_FALSE(w);
  EXPECT_TRUE(e.dialogos.registro().empty()) << mensajes();
  for (const char* cia : {"002", "003"}) {
    kv::Attachment a;
    a.conectar(e.inst.servidor() + "/datos/" + cia + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    EXPECT_EQ(kv::valor_unico(a,
                              "SELECT T.TERC_TEL || '/' || P.PROV_COD FROM TERCEROS T JOIN PROVEEDORES P ON "
                              "P.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = '805017300'")
                  .toString(),
              "602 4450099/LACVALLE")
        << cia;
  }
}

}  // namespace
