// "Nuevo acreedor" (Tfnvoproveedor) typed by keys on the demo company, opened from the supplier list's F5: the NIT
// cases (a supplier, a customer marked on Yes, a new NIT with and without the digits-only mask), the type's name
// parts, the save's messages in order, a person's composed name, the "?2205" account pick, the contacts numbered
// from 1 on each supplier, the bank catalogue's right, and the copy to the demo's related companies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/cuentas.h"
#include "accounting/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/nvoproveedor.h"
#include "payables/registro.h"
#include "tests/payables/ventanas_proveedor.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

using kv::test::procesar_ventanas_proveedor;

class NuevoProveedor : public kv::test::VentanasProveedor {
 protected:
  void SetUp() override {
    VentanasProveedor::SetUp();
    acceso("COMPRAS", 0, true);
    // No related company: the copies have tests of their own.
    kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  }
  void ajuste(const QString& p, const QString& v) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('CONTABILIDAD', 'TERCEROS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {p, v});
    fdm->cargue_configuracion();
  }
  // The supplier list in maintenance, then its F5.
  Tfnvoproveedor* abrir() {
    fdm->modo_mantenimiento = true;
    QWidget* l = kv::crear_ventana("Tfbuscprove");
    if (!l) return nullptr;
    kv::mostrar_hija(l);
    procesar_ventanas_proveedor();
    QTest::keyClick(static_cast<Tfbuscprove*>(l)->DBGrid1, Qt::Key_F5);
    procesar_ventanas_proveedor();
    w = area.findChild<Tfnvoproveedor*>();
    if (w) QApplication::setActiveWindow(w->window());
    return w;
  }

  void elegir(QComboBox* c, const QVariant& valor) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; i < c->count() && c->currentData() != valor; ++i) QTest::keyClick(c, Qt::Key_Down);
    ASSERT_EQ(c->currentData(), valor);
    procesar_ventanas_proveedor();
  }
  void f2() {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_F2);
    procesar_ventanas_proveedor();
  }
  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, sql, p); }
  int cuenta(const QString& tabla, const QString& nit) {
    return uno("SELECT COUNT(*) FROM " + tabla + " WHERE TERC_NIT = ?", {nit}).toInt();
  }

  QPointer<Tfnvoproveedor> w;
};

// The NIT as it is typed: an active supplier is refused and nothing else happens; a customer is offered to be
// marked (No: nothing; Yes: the customer becomes a supplier of the group and the window closes); a new NIT takes
// its check digit only with the digits-only mask on.
TEST_F(NuevoProveedor, ElNitAlTeclearlo) {
  struct Caso {
    const char* nombre;
    const char* letras;  // PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT
    const char* nit;
    bool respuesta;
    const char* mensaje;  // what the user is told or asked, empty: nothing
    const char* dv;       // the DV field afterwards
    bool cierra;
  } casos[] = {
      {"proveedor_activo", "SI", "805017300", false,
       "Proveedor previamente registrado, use la opción modificar para consultar o modificar los datos.", "", false},
      {"cliente_no", "SI", "800123456", false, "NIT ya registrado, marcar como proveedor?", "", false},
      {"nuevo_con_mascara", "NO", "900555031", false, "", "5", false},
      {"nuevo_sin_mascara", "SI", "900555030", false, "", "", false},
      {"cliente_si", "SI", "800123456", true, "NIT ya registrado, marcar como proveedor?", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ajuste("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT", c.letras);
    ASSERT_TRUE(abrir()) << mensajes();
    e.dialogos.limpiar_registro();
    if (QString(c.mensaje).endsWith("?")) e.dialogos.responder(c.respuesta);
    teclear(w->ENit, c.nit);
    EXPECT_EQ(e.dialogos.textos(), c.mensaje[0] ? QStringList{c.mensaje} : QStringList{});
    EXPECT_EQ(bool(!w), c.cierra);
    if (c.cierra) {
      EXPECT_EQ(fdm->barra()->texto(),
                "El acreedor 800123456 " +
                    uno("SELECT TRIM(TERC_NOM) FROM TERCEROS WHERE TERC_NIT = '800123456'").toString() +
                    " quedó grabado.");
    }
    if (w) {
      EXPECT_EQ(w->EDv->text(), c.dv);
      w->close();
      procesar_ventanas_proveedor();
    }
    cerrar_hijas();
  }
  EXPECT_EQ(uno("SELECT T.TERC_PROV || T.TERC_CLIE || P.GRPR_COD || P.PROV_SIMPLIFICADO FROM TERCEROS T JOIN "
                "PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = '800123456'")
                .toString(),
            "SS01N");
}

// A person's type enables the name parts and moves to the first surname; back to a company's they are emptied,
// disabled, and the focus goes to the company name. The check digit follows types N and J only.
TEST_F(NuevoProveedor, ElTipoDecideLasPartesDelNombre) {
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_FALSE(w->EApellido1->isEnabled()) << "a new record is a legal person";
  EXPECT_EQ(w->focusWidget(), w->ENit) << "the default type moves nothing";
  teclear(w->ENit, "79123457");
  elegir(w->CBTipoid, "13");
  EXPECT_TRUE(w->EApellido1->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w->EApellido1);
  EXPECT_TRUE(w->EDv->text().isEmpty()) << "no check digit for a citizen's card";
  teclear(w->EApellido1, "PEREZ");
  elegir(w->CBTipoid, "J");
  EXPECT_FALSE(w->EApellido1->isEnabled());
  EXPECT_TRUE(w->EApellido1->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), w->ENombre);
  EXPECT_FALSE(w->EDv->text().isEmpty());
}

// F2's checks in their order, each leaving the record as typed with the keys on the missing value; then a person's
// name composed with its blanks, stored with a supplier row never touched (group of the list, code = NIT) and three
// contacts, and said stored; the next supplier's contacts start again at 1.
TEST_F(NuevoProveedor, GrabarEnOrdenYContactos) {
  ajuste("DATOS DE DIRECCION, CIUDAD, PAIS, TELEFONO Y MAIL OBLIGATORIOS", "SI");
  ASSERT_TRUE(abrir());
  struct Paso {
    std::function<void()> accion;
    const char* mensaje;
    QLineEdit* FichaProveedor::*foco;
  };
  const Paso pasos[] = {
      {[] {}, "Falta ingresar el NIT o identificación del tercero.", &FichaProveedor::ENit},
      {[this] {
         teclear(w->ENit, "79555001");
         elegir(w->CBTipoid, "N");
       },
       "Falta ingresar el primer apellido", &FichaProveedor::EApellido1},
      {[this] { teclear(w->EApellido1, "PEREZ"); }, "Falta ingresar el primer nombre", &FichaProveedor::ENombre1},
      {[this] { teclear(w->ENombre1, "JUAN"); }, "Falta ingresar la dirección del tercero.",
       &FichaProveedor::EDireccion},
      {[this] { teclear(w->EDireccion, "CALLE 1 # 2-3"); }, "Falta ingresar el teléfono del tercero.",
       &FichaProveedor::ETelefono},
      {[this] { teclear(w->ETelefono, "601 5550000"); }, "Falta ingresar el correo electrónico del tercero.",
       &FichaProveedor::EEmail},
  };
  for (const Paso& p : pasos) {
    e.dialogos.limpiar_registro();
    p.accion();
    f2();
    EXPECT_EQ(e.dialogos.textos(), QStringList{p.mensaje});
    EXPECT_EQ(QApplication::focusWidget(), w.data()->*p.foco) << p.mensaje;
    EXPECT_EQ(cuenta("TERCEROS", "79555001"), 0);
  }
  teclear(w->EEmail, "juan@example.com");
  w->PageControl1->setCurrentIndex(4);
  for (int i = 0; i < 3; ++i) {
    w->DBGContactos->setFocus();
    QTest::keyClick(w->DBGContactos, Qt::Key_Insert);
    w->CContactos->set_valor("TECC_NOMBRE", QString("CONTACTO %1").arg(i + 1));
    w->CContactos->grabar();
  }
  e.dialogos.limpiar_registro();
  f2();
  EXPECT_TRUE(e.dialogos.registro().empty()) << mensajes();
  EXPECT_EQ(uno("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = '79555001'").toString(), "PEREZ  JUAN ");
  EXPECT_EQ(fdm->barra()->texto(), "El acreedor 79555001 PEREZ  JUAN quedó grabado.");
  EXPECT_EQ(uno("SELECT GRPR_COD || '/' || PROV_COD FROM PROVEEDORES WHERE TERC_NIT = '79555001'").toString(),
            "01/79555001");
  EXPECT_EQ(uno("SELECT LIST(TECC_ITEM, ',') FROM (SELECT TECC_ITEM FROM TERCEROS_CONTACTOS WHERE TERC_NIT = "
                "'79555001' ORDER BY TECC_ITEM)")
                .toString(),
            "1,2,3");
  ASSERT_TRUE(w) << "the window stays for the next supplier";
  EXPECT_TRUE(w->ENit->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), w->ENit);
  w->DBGContactos->setFocus();
  QTest::keyClick(w->DBGContactos, Qt::Key_Insert);
  EXPECT_EQ(w->CContactos->valor("TECC_ITEM").toInt(), 1);
}

// "?2205" typed into "Cuenta x pagar:" opens the chart at 2205; the account picked there is put in and judged.
TEST_F(NuevoProveedor, InterrogacionAbreElPlanEnLaCuenta) {
  ASSERT_TRUE(abrir());
  QString inicial;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* plan = dlg->findChild<Tfcuentas*>();
    if (!plan) return int(QDialog::Rejected);
    inicial = plan->codigo_actual();
    plan->CCuentas->localizar("CUEN_COD", "220505");
    QTest::mouseClick(plan->SBSelecciona, Qt::LeftButton);
    QApplication::processEvents();
    return dlg->result();
  });
  w->PageControl1->setCurrentIndex(2);
  teclear(w->ECtapagar, "?2205");
  EXPECT_TRUE(inicial.startsWith("2205")) << inicial.toStdString();
  EXPECT_EQ(w->ECtapagar->text(), "220505") << mensajes();
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  // An account with sub-accounts is refused by the chart and emptied.
  e.dialogos.limpiar_registro();
  teclear(w->ECtapagar, "2205");
  EXPECT_TRUE(e.dialogos.vio("La cuenta indicada tiene auxiliares definidos.")) << mensajes();
  EXPECT_TRUE(w->ECtapagar->text().isEmpty());
}

// The bank catalogue opens only with BANCOS 80.
TEST_F(NuevoProveedor, BancosConSuDerecho) {
  ASSERT_TRUE(abrir());
  acceso("BANCOS", 80, false);
  w->BBancoClick();
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
  acceso("BANCOS", 80, true);
  w->BBancoClick();
  procesar_ventanas_proveedor();
  bool hay = false;
  for (QMdiSubWindow* s : area.subWindowList()) hay |= s->widget() && s->widget()->objectName() == "fbancos";
  EXPECT_TRUE(hay);
}

// "Lee RUT" on a file that is no PDF says so and leaves the record as it was.
TEST_F(NuevoProveedor, LeeRutDeUnArchivoQueNoEsPdf) {
  ASSERT_TRUE(abrir());
  teclear(w->ENombre, "SIN CAMBIOS");
  const QString ruta = e.inst.directorio() + "/no_es_rut.pdf";
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("esto no es un PDF\n");
  f.close();
  e.dialogos.dar_archivo(ruta);
  QTest::mouseClick(w->BLeeRut, Qt::LeftButton);
  procesar_ventanas_proveedor();
  EXPECT_TRUE(e.dialogos.vio("El archivo elegido no es un RUT en PDF que se pueda leer.")) << mensajes();
  EXPECT_TRUE(w->ENit->text().isEmpty());
  EXPECT_EQ(w->ENombre->text(), "SIN CAMBIOS");
}

// "DIAN" asks the acquirer service on a local HTTPS peer (the installation's host and trusted CA) and writes its
// answer into the record as typed: a company's name whole, a person's name split into its parts, the e-mail; a
// refusal is said and leaves the record as it was.
TEST_F(NuevoProveedor, DianEscribeLaRespuestaEnLaFicha) {
  kv::test::ServidorHttpsPrueba peer;
  kv::test::instalar_ca(e.inst.directorio());
  kv::test::CarpetasAjustes ajustes;
  ajustes.escribir(ajustes.usuario,
                   "[ConsultaAdquiriente]\nServidor=127.0.0.1:" + QByteArray::number(peer.puerto()) + "\n");
  const auto respuesta = [](const char* codigo, const char* nombre, const char* correo) {
    return kv::test::ServidorHttpsPrueba::Respuesta{
        .estado = 200,
        .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}},
        .cuerpo =
            QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                       "<ConsultaAdquirienteResponse xmlns=\"http://tempuri.org/\"><ConsultaAdquirienteResult "
                       "xmlns:a=\"http://schemas.datacontract.org/2004/07/WcfRecepcionSOAP\"><a:codigoRespuesta>") +
            codigo + "</a:codigoRespuesta><a:correoReceptor>" + correo + "</a:correoReceptor><a:nombreReceptor>" +
            nombre +
            "</a:nombreReceptor></ConsultaAdquirienteResult></ConsultaAdquirienteResponse></s:Body>"
            "</s:Envelope>"};
  };

  ASSERT_TRUE(abrir());
  teclear(w->ENit, "900555030");
  peer.responder(respuesta("200", "ASEO &amp; LIMPIEZA DEL VALLE S.A.S.", "compras@aseo.com.co"));
  QTest::mouseClick(w->BDian, Qt::LeftButton);
  procesar_ventanas_proveedor();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << mensajes();
  EXPECT_EQ(w->ENombre->text(), "ASEO & LIMPIEZA DEL VALLE S.A.S.");
  EXPECT_EQ(w->EEmail->text(), "compras@aseo.com.co");
  ASSERT_EQ(peer.peticiones().size(), 1u);
  EXPECT_TRUE(peer.peticiones()[0].cuerpo.contains("900555030"));

  // A person: the name goes into its parts, the company name stays empty.
  w->close();
  procesar_ventanas_proveedor();
  cerrar_hijas();
  ASSERT_TRUE(abrir());
  teclear(w->ENit, "79123457");
  elegir(w->CBTipoid, "13");
  peer.responder(respuesta("200", "PEREZ GOMEZ ANA MARIA", "ana@correo.co"));
  QTest::mouseClick(w->BDian, Qt::LeftButton);
  procesar_ventanas_proveedor();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << mensajes();
  EXPECT_EQ(w->EApellido1->text(), "PEREZ");
  EXPECT_EQ(w->EApellido2->text(), "GOMEZ");
  EXPECT_EQ(w->ENombre1->text(), "ANA");
  EXPECT_EQ(w->ENombre2->text(), "MARIA");
  EXPECT_EQ(w->EEmail->text(), "ana@correo.co");

  // A refusal: its message, nothing written.
  teclear(w->EEmail, "antes@correo.co");
  peer.responder({.estado = 500, .cabeceras = {{"Content-Type", "text/plain"}}, .cuerpo = "caido"});
  QTest::mouseClick(w->BDian, Qt::LeftButton);
  procesar_ventanas_proveedor();
  EXPECT_EQ(e.dialogos.textos().size(), 1) << mensajes();
  EXPECT_EQ(w->EApellido1->text(), "PEREZ");
  EXPECT_EQ(w->EEmail->text(), "antes@correo.co");
}

// Without the supplier windows' right the window says so and does not open.
TEST_F(NuevoProveedor, SinDerechoNoAbre) {
  acceso("C. X PAGAR", 0, false);
  EXPECT_EQ(kv::crear_ventana("Tfnvoproveedor"), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
}

}  // namespace
