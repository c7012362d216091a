// The new third party typed by keys: the NIT checks, the name composed from its parts, the mandatory data, the
// customer and supplier rows stored with the third party or not at all, and two desks storing one NIT.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "customers/nvotercero.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/construir.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// Fills in the new third party window by keys and clicks and compares the stored rows, the
// messages and the focus with what a user should get. Settings and a NIT handed over in fdmter are
// prepared before abrir(), which creates, shows and activates the window. The entry helpers then
// work on its fields, and F2 sends the save to the focused widget. The fixture tracks one window
// in w, so a test that opens another deletes the previous one first. The mode passed to the
// constructor lets a derived fixture run the same steps on a server.
class NuevoTercero : public ::testing::Test {
 protected:
  // The environment is a member built before SetUp() runs, so the mode has to arrive through the
  // constructor.
  explicit NuevoTercero(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
  }
  void TearDown() override { delete w.data(); }
  // Stores the setting and then reloads the configuration, since changing the row alone would not
  // refresh what fdm has loaded. Tests call it before abrir().
  void ajuste(const QString& m, const QString& c, const QString& p, const QString& v) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {m, c, p, v});
    fdm->cargue_configuracion();
  }
  Tfnvotercero* abrir() {
    w = qobject_cast<Tfnvotercero*>(kv::crear_ventana("Tfnvotercero"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
      // Called explicitly so the activation code has run by the time abrir() returns, whether or
      // not the window system delivers an activation.
      w->FormActivate();
    }
    return w;
  }
  // The Return at the end closes the entry, so tests can look at the outcome of a field's check
  // right after this call.
  void teclear(QLineEdit* c, const QString& texto) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
    QTest::keyClick(c, Qt::Key_Return);
  }
  // Moves the list with the arrow keys until it shows the value.
  void elegir(QComboBox* c, const QVariant& valor) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    // Starts from the first entry and goes down at most count() times, so a value missing from the
    // list ends the loop and fails the check below instead of hanging. The assertion leaves this
    // helper, not the test that called it.
    for (int i = 0; i < c->count() && c->currentData() != valor; ++i) QTest::keyClick(c, Qt::Key_Down);
    ASSERT_EQ(c->currentData(), valor);
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), k); }
  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, sql, p); }
  // The table name is joined into the text because SQL parameters cannot stand for identifiers;
  // the NIT goes as a parameter.
  int cuenta(const QString& tabla, const QString& nit) {
    return uno("SELECT COUNT(*) FROM " + tabla + " WHERE TERC_NIT = ?", {nit}).toInt();
  }
  Entorno e;
  // Turns null if the window deletes itself after a save, which keeps TearDown() from deleting it
  // twice.
  QPointer<Tfnvotercero> w;
};

TEST_F(NuevoTercero, RevisaElNitAlTeclearlo) {
  ajuste("CONTABILIDAD", "TERCEROS", "PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT", "NO");
  ajuste("FACTURACION", "FACTURAS", "ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA", "SI");
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  // queda is the text that must remain in the field, and a refused NIT leaves it empty. An empty
  // dv means the digit is not compared in that case, and any text in mensaje means the warning is
  // expected.
  struct Caso {
    QString extr, tecleado, queda, dv, mensaje;
  } casos[] = {
      {"C", "800123456", "", "", "El Nit ya está Registrado."},
      {"C", "900765432", "900765432", "6", ""},
      {"C", "890903938", "", "", "El Nit ya está Registrado."},
      {"C", "9001A23", "900123", "1", ""},  // letters refused by the field; DV of 900123
      // A foreign identification is checked as "E" + the number: 52987654 exists, E52987654 does not.
      {"E", "52987654", "52987654", "", ""},
  };
  for (const Caso& c : casos) {
    // Otherwise the warning of the first case would still count as seen in the second.
    e.dialogos.limpiar_registro();
    // Chosen before the number because the check that follows the typing depends on it.
    elegir(w->CBIdextr, c.extr);
    teclear(w->ENit, c.tecleado);
    EXPECT_EQ(w->ENit->text(), c.queda) << c.tecleado.toStdString();
    if (!c.dv.isEmpty()) {
      // The digits follow the Colombian rule: weights 3, 7, 13, 17, 19, 23 and so on from the
      // right, modulo 11. For 900123 the sum is 9 + 14 + 13 + 207 = 243, remainder 1, which stays
      // 1. For 900765432 it is 808, remainder 5, and 11 - 5 = 6.
      EXPECT_EQ(w->EDv->text(), c.dv) << c.tecleado.toStdString();
    }
    EXPECT_EQ(e.dialogos.vio("El Nit ya está Registrado."), !c.mensaje.isEmpty()) << c.tecleado.toStdString();
  }
  // The last case is still on screen. Its digit comes from the number without the E: the weighted
  // sum is 846, the remainder 10, and 11 - 10 = 1.
  EXPECT_EQ(w->EDv->text(), "1") << "DV of 52987654";
  teclear(w->ENombre, "ANNA SMITH");
  tecla(Qt::Key_F2);
  // The prefix becomes part of the stored key, which is why both identifications can exist side by
  // side.
  EXPECT_EQ(uno("SELECT TERC_IDEXTR FROM TERCEROS WHERE TERC_NIT = 'E52987654'").toString(), "E");
  EXPECT_EQ(cuenta("TERCEROS", "52987654"), 1) << "the national one untouched";
}

TEST_F(NuevoTercero, ConLetrasPermitidasAvisaDeBlancosYNoCalculaElDigito) {
  // No setting is changed here: the test relies on the loaded configuration allowing letters.
  ASSERT_TRUE(abrir());
  // Typed before the NIT, so a digit calculated afterwards would overwrite the 4.
  teclear(w->EDv, "4");
  teclear(w->ENit, "ABC 12");
  EXPECT_TRUE(e.dialogos.vio("Advertencia: se está creando un tercero con espacios en el código."));
  EXPECT_EQ(w->ENit->text(), "ABC 12");
  EXPECT_EQ(w->EDv->text(), "4");
}

TEST_F(NuevoTercero, ElNitEntregadoSeRevisaYVuelveAlGrabar) {
  // Handed over before the window opens. Being registered already, it must vanish from the field
  // and from fdmter, so the caller does not receive it as a choice.
  fdmter->nit_elegido = "800123456";
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(e.dialogos.vio("El Nit ya está Registrado."));
  EXPECT_EQ(w->ENit->text(), "");
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
  // abrir() overwrites w, and TearDown() deletes just the window w holds at the end.
  delete w.data();

  fdmter->nit_elegido = "900765432";
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(w->devuelve_nit());
  EXPECT_EQ(w->ENit->text(), "900765432");
  teclear(w->ENombre, "COMERCIALIZADORA ANDINA S.A.S.");
  tecla(Qt::Key_F2);
  EXPECT_EQ(fdmter->nit_elegido, "900765432");
  // With a NIT to return, the window closes after the save instead of waiting for another entry.
  // It may be hidden or already deleted, so null is tested first.
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(uno("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = '900765432'").toString(),
            "COMERCIALIZADORA ANDINA S.A.S.");
}

TEST_F(NuevoTercero, TrasUnGrabadoRechazadoElNitSeRevisaDeNuevo) {
  ASSERT_TRUE(abrir());
  teclear(w->ENit, "900765432");
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Falta ingresar el nombre del tercero."));
  EXPECT_EQ(QApplication::focusWidget(), w->ENombre) << "the keys go to the missing name";
  // A refused save has to leave the saving state, and a NIT typed afterwards must go through the
  // check again.
  EXPECT_FALSE(w->grabando());
  e.dialogos.limpiar_registro();
  teclear(w->ENit, "800123456");
  EXPECT_TRUE(e.dialogos.vio("El Nit ya está Registrado."));
  EXPECT_EQ(cuenta("TERCEROS", "900765432"), 0);
}

TEST_F(NuevoTercero, ElNombreDeUnaPersonaSeComponeDeSusPartes) {
  ASSERT_TRUE(abrir());
  teclear(w->ENit, "1012345678");
  elegir(w->CBTipoid, "N");
  EXPECT_TRUE(w->EApellido1->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w->EApellido1);
  teclear(w->EApellido1, "PEREZ");
  teclear(w->ENombre1, "JUAN");
  tecla(Qt::Key_F2);
  // Parts left empty still contribute their separating blank: two between PEREZ and JUAN, one
  // after JUAN. The comparison is exact, without trimming.
  EXPECT_EQ(uno("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = '1012345678'").toString(), "PEREZ  JUAN ")
      << e.dialogos.textos().join("|").toStdString();
  // Ready for the next one: a company, whose parts are disabled.
  EXPECT_EQ(w->ENit->text(), "");
  EXPECT_FALSE(w->EApellido1->isEnabled());
  // The list holds the code while TERC_CIU receives the name. The test never picks a city, so both
  // values come from the default.
  EXPECT_EQ(w->CBCiudad->currentData().toString(), "11001");
  EXPECT_EQ(uno("SELECT TERC_CIU FROM TERCEROS WHERE TERC_NIT = '1012345678'").toString(), "BOGOTA D.C.");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 102 AND AUDI_COD = '1012345678' AND AUDI_OPER = 'I' "
                "AND AUDI_USUARIO = 'CAJERO'")
                .toInt(),
            1);
}

TEST_F(NuevoTercero, DatosObligatoriosSegunElAjuste) {
  for (bool obligatorios : {true, false}) {
    SCOPED_TRACE(obligatorios);
    // Changed before the window opens, and each pass gets a new window and its own NIT, so neither
    // result can affect the other.
    ajuste("CONTABILIDAD", "TERCEROS", "DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS",
           obligatorios ? "SI" : "NO");
    ASSERT_TRUE(abrir());
    EXPECT_EQ(w->datos_obligatorios(), obligatorios);
    e.dialogos.limpiar_registro();
    teclear(w->ENit, obligatorios ? "900000001" : "900000002");
    teclear(w->ENombre, "TIENDA DE PRUEBA");
    // Filled in so that the missing phone is what the save complains about.
    teclear(w->EDireccion, "CALLE 1 # 2-3");
    tecla(Qt::Key_F2);
    EXPECT_EQ(e.dialogos.vio("Falta ingresar el teléfono del tercero."), obligatorios);
    EXPECT_EQ(cuenta("TERCEROS", obligatorios ? "900000001" : "900000002"), obligatorios ? 0 : 1);
    if (obligatorios) {
      EXPECT_EQ(QApplication::focusWidget(), w->ETelefono) << "the keys go to the missing phone";
    } else {
      EXPECT_EQ(fdm->barra()->texto(), "El tercero 900000002 TIENDA DE PRUEBA quedó grabado.");
    }
    delete w.data();
  }
}

TEST_F(NuevoTercero, CreaLasFilasDeClienteYProveedorConElTercero) {
  struct Caso {
    QString nit;
    bool cliente, proveedor;
  } casos[] = {
      {"900000011", true, false}, {"900000012", false, true}, {"900000013", true, true}, {"900000014", false, false}};
  // One window serves the four cases, so the save must also reset the boxes. If the customer tick
  // of 900000011 survived, 900000012 would get a customer row it must not have.
  ASSERT_TRUE(abrir());
  for (const Caso& c : casos) {
    teclear(w->ENit, c.nit);
    teclear(w->ENombre, "TERCERO " + c.nit);
    if (c.cliente) QTest::mouseClick(w->ckCliente, Qt::LeftButton);
    if (c.proveedor) QTest::mouseClick(w->ckAcreedor, Qt::LeftButton);
    tecla(Qt::Key_F2);
    EXPECT_EQ(cuenta("TERCEROS", c.nit), 1) << c.nit.toStdString();
    EXPECT_EQ(cuenta("CLIENTES", c.nit), c.cliente ? 1 : 0) << c.nit.toStdString();
    EXPECT_EQ(cuenta("PROVEEDORES", c.nit), c.proveedor ? 1 : 0) << c.nit.toStdString();
  }
  // Joining the columns checks both at once: the code equals the NIT and the state is A. A null in
  // either would make the whole result null.
  EXPECT_EQ(uno("SELECT CLIE_COD || CLIE_ESTADO FROM CLIENTES WHERE TERC_NIT = '900000013'").toString(), "900000013A");
  EXPECT_EQ(uno("SELECT GRPR_COD || PROV_SIMPLIFICADO FROM PROVEEDORES WHERE TERC_NIT = '900000013'").toString(),
            "01N");
}

TEST_F(NuevoTercero, UnProveedorRechazadoNoDejaElTercero) {
  // The trigger refuses the supplier row alone. With both boxes ticked, the save has to take back
  // the third party and the customer as well.
  e.como_dueno({"CREATE EXCEPTION PRUEBA_PROVEEDOR 'proveedor rechazado'",
                "GRANT USAGE ON EXCEPTION PRUEBA_PROVEEDOR TO PUBLIC",
                "CREATE TRIGGER PRUEBA_PROVEEDORES_BI FOR PROVEEDORES BEFORE INSERT AS BEGIN EXCEPTION "
                "PRUEBA_PROVEEDOR; END"});
  ASSERT_TRUE(abrir());
  teclear(w->ENit, "900000021");
  teclear(w->ENombre, "PROVEEDOR FALLIDO");
  QTest::mouseClick(w->ckCliente, Qt::LeftButton);
  QTest::mouseClick(w->ckAcreedor, Qt::LeftButton);
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("proveedor rechazado")) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(cuenta("TERCEROS", "900000021"), 0);
  EXPECT_EQ(cuenta("CLIENTES", "900000021"), 0);
  // The row is still there to be stored once the cause is gone.
  EXPECT_EQ(w->ENit->text(), "900000021");
  e.como_dueno({"DROP TRIGGER PRUEBA_PROVEEDORES_BI"});
  // Nothing is typed or ticked again: the supplier row counted below shows that the boxes survived
  // the failed save too.
  tecla(Qt::Key_F2);
  EXPECT_EQ(cuenta("TERCEROS", "900000021"), 1);
  EXPECT_EQ(cuenta("PROVEEDORES", "900000021"), 1);
}

TEST_F(NuevoTercero, LosPanelesDeF11YSagrilaft) {
  ASSERT_TRUE(abrir());
  EXPECT_FALSE(w->PContabilidad->isVisible());
  tecla(Qt::Key_F11);
  EXPECT_TRUE(w->PContabilidad->isVisible());
  // The focus lands on the first control of use here, so the Space that follows ticks it without
  // the mouse.
  EXPECT_EQ(QApplication::focusWidget(), w->ckExento);
  QTest::keyClick(w->ckExento, Qt::Key_Space);
  // Closing the panel must keep the tick, which is stored later as the S in front of the amount.
  QTest::mouseClick(w->BContinuar, Qt::LeftButton);
  EXPECT_FALSE(w->PContabilidad->isVisible());
  tecla(Qt::Key_F6);
  EXPECT_TRUE(w->GSagrilaft->isVisible());
  teclear(w->EVractivo, "1500000");
  teclear(w->ENit, "900000031");
  teclear(w->ENombre, "CON PANELES");
  tecla(Qt::Key_F2);
  // The cast drops the decimals, so the joined text is S followed by 1500000 whatever scale the
  // column has.
  EXPECT_EQ(
      uno("SELECT TERC_EXENTO || CAST(TERC_VRACTIVO AS INTEGER) FROM TERCEROS WHERE TERC_NIT = '900000031'").toString(),
      "S1500000");
}

class NuevoTerceroEnServidor : public NuevoTercero {
 protected:
  NuevoTerceroEnServidor() : NuevoTercero(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // The skip returns before the base SetUp() connects. The test body does not run, and
    // TearDown() finds w null.
    if (!kv::test::hay_servidor()) GTEST_SKIP() << "Sin servidor Firebird de pruebas";
    NuevoTercero::SetUp();
  }
};

TEST_F(NuevoTerceroEnServidor, DosCajasGrabanElMismoNit) {
  ASSERT_TRUE(abrir());
  teclear(w->ENit, "900000041");
  teclear(w->ENombre, "PRIMERA CAJA");
  QTest::mouseClick(w->ckCliente, Qt::LeftButton);
  // The other desk stores the same NIT after this one checked it.
  kv::Attachment otra;
  // A separate attachment to the same database and user plays the second desk, with its own
  // transactions.
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  kv::ejecutar(otra, "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('900000041', 'OTRA CAJA')");
  // The NIT was free when typed, so the earlier check cannot catch this. The save meets the
  // existing row and has to answer with the same message, leave the other desk's name alone and
  // store no customer.
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("El Nit ya está Registrado."));
  EXPECT_EQ(uno("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = '900000041'").toString(), "OTRA CAJA");
  EXPECT_EQ(cuenta("CLIENTES", "900000041"), 0);
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
