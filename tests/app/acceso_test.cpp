// The log-in as the cashier does it, through the log-in window on the main window's first activation.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/stat.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include "app/acceso.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/secretos.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "ui/construir.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

struct Datos {
  QString usuario = "CAJERO";
  QString clave;  // empty: the test user's own
  QString compania = "001";
  // Chosen before F2 when the test chose none.
  QString cobrador = "COBRADOR PRINCIPAL";
  bool entrar = true;
};

// Picks an entry of a list by keys, as the cashier does.
void elegir(QComboBox* lista, const QString& texto) {
  lista->setFocus();
  QTest::keyClick(lista, Qt::Key_Home);
  for (int i = 0; i < lista->count() && lista->currentText() != texto; ++i) QTest::keyClick(lista, Qt::Key_Down);
}

// Types the fields and leaves them as the cashier would (Enter moves to the next control).
void escribir(Tfacceso*, QLineEdit* campo, const QString& texto) {
  campo->setFocus();
  campo->selectAll();
  QTest::keyClick(campo, Qt::Key_Backspace);
  QTest::keyClicks(campo, texto);
  QTest::keyClick(campo, Qt::Key_Return);
}

class Acceso : public ::testing::Test {
 protected:
  void crear(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) {
    e = std::make_unique<Entorno>(modo);
    principal = std::make_unique<Tfprincipal>();
    principal->terminar = [this] { terminado = true; };
  }
  // Runs the first activation; 'en_ventana' acts on the log-in window before it closes.
  void activar(const Datos& d, const std::function<void(Tfacceso*)>& en_ventana = {}) {
    e->dialogos.al_ejecutar([&](QDialog* dlg) {
      auto* a = qobject_cast<Tfacceso*>(dlg);
      EXPECT_NE(a, nullptr);
      if (!a) return int(QDialog::Rejected);
      QApplication::setActiveWindow(a);
      escribir(a, a->TUsuario, d.usuario);
      escribir(a, a->TClave, d.clave.isEmpty() ? e->clave(d.usuario) : d.clave);
      escribir(a, a->TCia, d.compania);
      if (en_ventana) en_ventana(a);
      if (d.entrar) {
        if (!a->isVisible()) return a->result();
        if (a->LCobr->currentText().isEmpty() && !d.cobrador.isEmpty()) elegir(a->LCobr, d.cobrador);
        QTest::keyClick(a, Qt::Key_F2);
      }
      return a->result();
    });
    principal->FormActivate();
  }
  std::unique_ptr<Entorno> e;
  std::unique_ptr<Tfprincipal> principal;
  bool terminado = false;
};

TEST_F(Acceso, CajeroEntraYLaVentanaPrincipalMuestraLosValores) {
  crear();
  activar({});
  EXPECT_FALSE(terminado);
  EXPECT_EQ(fdm->usuario, "CAJERO");
  EXPECT_EQ(principal->EUsuario->text(), "CAJERO DEMO");
  EXPECT_EQ(principal->ECompania->text(), "DISTRIBUIDORA KETROVA DEMO S.A.S.");
  EXPECT_EQ(principal->TPref->text(), "RC");
  EXPECT_EQ(principal->prefijo_factura, "FV");
  EXPECT_EQ(principal->caja, "1");
  EXPECT_EQ(principal->cobrador, "1") << "the collector chosen";
  EXPECT_EQ(principal->punto_venta, "1");
  EXPECT_EQ(fdm->sucursal, 1);
  EXPECT_EQ(fdm->fecha_trabajo, QDate::currentDate().toString("yyyy/MM/dd"));
  EXPECT_EQ(fdm->duracion_busquedas, 1000);
  EXPECT_EQ(principal->LabRevision->text(), "Rev: 2026/11/18 BD: 2026/11/18");
  EXPECT_FALSE(principal->es_administrador);
  EXPECT_EQ(principal->nombre_compania, "DISTRIBUIDORA KETROVA DEMO S.A.S.");
  EXPECT_FALSE(principal->logo_compania.isNull());
  // Nothing registered the receipt window in this test: the status bar says so.
  EXPECT_TRUE(fdm->barra()->texto().contains("no está disponible todavía")) << fdm->barra()->texto().toStdString();
  // A second activation does not log in again.
  principal->FormActivate();
  EXPECT_TRUE(e->dialogos.registro().size() == 1);
}

// The demo keeps the senders' Almera keys in its configuration, as an older installation did: the cashier's log-in
// leaves them there; the administrator's moves them into the installation's secrets, clears the setting, and writes
// one line of the program's log for each, without the key; no message is shown.
TEST_F(Acceso, SoloElAdministradorTrasladaLasClavesALaConfiguracionProtegida) {
  const auto en_tabla = [this] {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM CONFIGURACION WHERE CONF_PROPIEDAD = 'API KEY ALMERA' AND "
                           "CONF_VALOR > ''")
        .toInt();
  };
  crear();
  activar({});
  ASSERT_FALSE(terminado);
  EXPECT_EQ(en_tabla(), 3);
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY COMPRAS/FACTURAS"), "");
  EXPECT_FALSE(QFile::exists(e->inst.ruta("ERRORES.TXT")));

  // The next desk to log in is the administrator's.
  principal = std::make_unique<Tfprincipal>();
  principal->terminar = [this] { terminado = true; };
  e->dialogos.limpiar_registro();
  activar({.usuario = "ADMIN"});
  ASSERT_FALSE(terminado);
  EXPECT_EQ(en_tabla(), 0);
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY COMPRAS/FACTURAS"), "demo-almera");
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY CXPAGAR/DOCUMENTOS"), "demo-almera-cxpagar");
  QFile f(e->inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString registro = QString::fromUtf8(f.readAll());
  EXPECT_EQ(registro.count("se trasladó de la configuración de la compañía a la configuración protegida"), 3)
      << registro.toStdString();
  EXPECT_FALSE(registro.contains("demo-almera")) << registro.toStdString();
  EXPECT_EQ(e->dialogos.registro().size(), 1u) << "the log-in window only";
}

// Who may enter, and with which collector: embedded, no engine checks the user, so only the users of the
// general database come in; without the collector flag the receipts need the collector chosen here.
TEST_F(Acceso, UsuariosYCobradorAlEntrar) {
  struct Caso {
    QString usuario;
    QString independiente;  // "PREGUNTAR COBRADOR INDEPENDIENTE PARA CADA DOCUMENTO"
    bool primero_sin_cobrador;
    QString mensaje;  // empty: none
    QString usuario_final;
    QString cobrador_final;
  } casos[] = {
      {"NOEXISTE", "NO", false,
       "El nombre de Usuario o la clave son incorrectas.|Debe indicar antes el código del usuario.", "", ""},
      {"CAJERO", "NO", true, "Debe indicar el Cobrador de los recibos.", "CAJERO", "1"},
      {"CAJERO", "SI", true, "", "CAJERO", ""},
      {"cajero", "NO", false, "", "CAJERO", "1"},
      {"ADMIN", "NO", false, "", "ADMIN", "1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE((c.usuario + " " + c.independiente).toStdString());
    crear();
    terminado = false;
    e->como_dueno({"UPDATE CONFIGURACION SET CONF_VALOR = '" + c.independiente +
                   "' WHERE CONF_PROPIEDAD = 'PREGUNTAR COBRADOR INDEPENDIENTE PARA CADA DOCUMENTO'"});
    Datos d;
    d.usuario = c.usuario;
    if (c.usuario == "NOEXISTE") d.clave = "cualquiera";
    activar(d, [&](Tfacceso* a) {
      if (c.usuario == "NOEXISTE") {
        EXPECT_FALSE(a->BitBtn1->isEnabled()) << "no company is opened for an unknown user";
        EXPECT_TRUE(principal->usuario_acceso.isEmpty());
        EXPECT_FALSE(fdm->ConGeneral.conectado());
      }
      if (c.primero_sin_cobrador) {
        QTest::keyClick(a, Qt::Key_F2);
        EXPECT_TRUE(c.mensaje.isEmpty() ? !a->isVisible() : a->isVisible());
      }
    });
    QStringList mensajes;
    for (const auto& i : e->dialogos.registro())
      if (i.tipo != "ejecutar") mensajes << i.texto;
    EXPECT_EQ(mensajes.join("|"), c.mensaje);
    EXPECT_EQ(terminado, c.usuario_final.isEmpty());
    EXPECT_EQ(fdm->usuario, c.usuario_final);
    if (!terminado) {
      EXPECT_EQ(principal->cobrador, c.cobrador_final);
    }
    principal.reset();
    e.reset();
  }
}

// F2 from the date with no collector chosen: the message, then the keys on "Cobrador:", where Down picks the first
// collector; the date stays as it was.
TEST_F(Acceso, SinCobradorLasTeclasQuedanEnElCobrador) {
  crear();
  Datos d;
  d.cobrador.clear();
  d.entrar = false;
  QDate fecha;
  activar(d, [&](Tfacceso* a) {
    for (int i = 0; i < 10 && QApplication::focusWidget() != a->Fecha; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), a->Fecha);
    fecha = a->Fecha->date();
    QTest::keyClick(a->Fecha, Qt::Key_F2);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), a->LCobr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(a->LCobr->currentText(), "COBRADOR PRINCIPAL");
    EXPECT_EQ(a->Fecha->date(), fecha) << "Down changed the work date";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  });
  EXPECT_EQ(e->dialogos.textos().filter("Cobrador").join(" | ").toStdString(),
            "Debe indicar el Cobrador de los recibos.");
  EXPECT_EQ(principal->cobrador, "1");
  EXPECT_EQ(fdm->fecha_trabajo, fecha.toString("yyyy/MM/dd"));
}

// A work date with its day erased is refused at F2 naming "Fecha", and nothing of the log-in is taken.
TEST_F(Acceso, UnaFechaDeTrabajoIncompletaSeRechaza) {
  crear();
  Datos d;
  d.entrar = false;
  QString mes;
  activar(d, [&](Tfacceso* a) {
    elegir(a->LCobr, "COBRADOR PRINCIPAL");
    a->Fecha->setFocus(Qt::TabFocusReason);
    mes = a->Fecha->date().toString("yyyy/MM/");
    for (Qt::Key k : {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace}) QTest::keyClick(a->Fecha, k);
    e->dialogos.limpiar_registro();
    QTest::keyClick(a->Fecha, Qt::Key_F2);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), a->Fecha);
    a->reject();
  });
  EXPECT_EQ(e->dialogos.textos().join(" | ").toStdString(),
            ("'" + mes + "' no es una fecha válida (aaaa/mm/dd) para el campo Fecha").toStdString());
  EXPECT_TRUE(fdm->fecha_trabajo.isEmpty());
  EXPECT_TRUE(fdm->usuario.isEmpty()) << "nothing of the log-in was taken";
}

TEST_F(Acceso, ElCobradorEsElElegidoYLosNombresSeVenDesdeSuInicio) {
  crear();
  activar({}, [&](Tfacceso* a) {
    EXPECT_TRUE(a->LCobr->currentText().isEmpty()) << "no collector is chosen for the user";
    // The cashier picks the second active collector, not his own salesperson code.
    a->LCobr->setFocus();
    QTest::keyClick(a->LCobr, Qt::Key_Down);
    QTest::keyClick(a->LCobr, Qt::Key_Down);
    EXPECT_EQ(a->LCobr->currentText(), "COBRADOR NORTE");
    // The company's name is longer than its box: it shows from its start.
    EXPECT_EQ(a->TNomcia->text(), "DISTRIBUIDORA KETROVA DEMO S.A.S.");
    EXPECT_EQ(a->TNomcia->cursorPosition(), 0);
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(a).empty());
  });
  EXPECT_EQ(principal->cobrador, "2");
  EXPECT_EQ(principal->ECompania->cursorPosition(), 0);
}

TEST_F(Acceso, ColorDeLaVentanaEnElPanelInferiorYUnColorQueNoEsNumero) {
  struct Caso {
    QString valor;
    bool aviso;
  } casos[] = {{"255", false}, {"rojo", true}};
  for (const auto& c : casos) {
    crear();
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_areas();
    e->como_dueno(
        {"UPDATE CONFIGURACION SET CONF_VALOR = '" + c.valor + "' WHERE CONF_PROPIEDAD = 'COLOR VENTANA PRINCIPAL'"});
    activar({});
    EXPECT_EQ(e->dialogos.vio("COLOR VENTANA PRINCIPAL"), c.aviso) << c.valor.toStdString();
    EXPECT_EQ(principal->mdi->subWindowList().size(), 1) << "the receipt opens all the same";
    if (!c.aviso) {
      // Red as a Windows BGR number, on the bottom panel and not on the header.
      EXPECT_TRUE(principal->AdvPanel2->styleSheet().contains("#ff0000"))
          << principal->AdvPanel2->styleSheet().toStdString();
      EXPECT_FALSE(principal->AdvPanel1->styleSheet().contains("#ff0000"));
    }
    principal->mdi->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    principal.reset();
    e.reset();
  }
}

TEST_F(Acceso, CompaniaDesconocidaYPrefijosQueFaltan) {
  crear();
  Datos d;
  d.compania = "999";
  d.entrar = false;
  activar(d, [&](Tfacceso* a) {
    EXPECT_TRUE(e->dialogos.vio("Compañía no encontrada."));
    EXPECT_TRUE(a->TCia->text().isEmpty());
    EXPECT_FALSE(a->BitBtn1->isEnabled());
    escribir(a, a->TCia, "001");
    EXPECT_TRUE(a->BitBtn1->isEnabled());
    a->LPrfac->clear();
    a->BitBtn1->click();
    EXPECT_TRUE(e->dialogos.vio("Debe indicar los prefijos de recibo y factura."));
    EXPECT_TRUE(a->isVisible()) << "the window stays open";
    a->reject();
  });
  EXPECT_TRUE(terminado) << "leaving the log-in without entering ends the program";
}

TEST_F(Acceso, SucursalConUnSoloPrefijoLoDejaFijoYAdministrador) {
  crear();
  Datos d;
  d.usuario = "ADMIN";
  activar(d, [&](Tfacceso* a) {
    EXPECT_FALSE(a->LPref->isEnabled());
    EXPECT_EQ(a->LPref->currentText(), "RCN");
    // A user without a register of its own is offered the active ones of its branch.
    ASSERT_EQ(a->DBLookupComboboxEh1->count(), 1);
    EXPECT_EQ(a->DBLookupComboboxEh1->currentText(), "CAJA NORTE");
  });
  EXPECT_TRUE(principal->es_administrador);
  EXPECT_EQ(principal->prefijo_recibo, "RCN");
  EXPECT_EQ(fdm->sucursal, 2);
  EXPECT_EQ(principal->punto_venta, "");
  EXPECT_TRUE(fdm->valide_acceso("CUALQUIERA", 12345));
}

TEST_F(Acceso, UnSegundoIntentoNoConservaElAdministradorAnterior) {
  crear();
  Datos d;
  d.usuario = "ADMIN";
  d.entrar = false;
  activar(d, [&](Tfacceso* a) {
    EXPECT_TRUE(principal->es_administrador);
    escribir(a, a->TUsuario, "cajero");
    escribir(a, a->TClave, e->clave("CAJERO"));
    EXPECT_FALSE(principal->es_administrador);
    EXPECT_FALSE(a->BitBtn1->isEnabled()) << "the company must be opened again for the new user";
    escribir(a, a->TCia, "001");
    elegir(a->LCobr, "COBRADOR PRINCIPAL");
    QTest::keyClick(a, Qt::Key_F2);
  });
  EXPECT_EQ(fdm->usuario, "CAJERO");
  EXPECT_EQ(principal->usuario_acceso, "cajero");
  EXPECT_FALSE(principal->es_administrador);
  auto feccon = kv::valor_unico(fdm->ConGeneral, "SELECT FECCON FROM USUARIO WHERE USUA_COD = 'CAJERO'").toString();
  EXPECT_EQ(feccon, QDate::currentDate().toString("yyyy/MM/dd"));
}

// Desks of one user logging in at the same moment stamp the same row: the desk that finds it taken goes on.
TEST_F(Acceso, DosCajasDelMismoUsuarioEntranALaVez) {
  crear();
  Datos d;
  activar(d, [](Tfacceso*) {});
  ASSERT_TRUE(fdm->ConGeneral.conectado());
  kv::Attachment otra;
  otra.conectar(fdm->ConGeneral.ruta(), "SYSDBA", "x");
  kv::Transaction tra(otra);
  kv::ejecutar(tra, "UPDATE USUARIO SET FECCON = '2000/01/01' WHERE USUA_COD = 'CAJERO'");
  std::thread suelta([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    tra.commit();
  });
  EXPECT_NO_THROW(fdm->ConGeneralAfterConnect());
  suelta.join();
}

TEST_F(Acceso, ModificadoresYEscape) {
  crear();
  Datos d;
  d.entrar = false;
  activar(d, [&](Tfacceso* a) {
    QTest::keyClick(a, Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(a, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(a->isVisible());
    QTest::keyClick(a, Qt::Key_Escape);
    EXPECT_FALSE(a->isVisible());
  });
  EXPECT_TRUE(terminado);
}

TEST_F(Acceso, EnElServidorConClaveCorrectaEIncorrecta) {
  KV_REQUIERE_SERVIDOR();
  crear(InstalacionPrueba::Modo::Servidor);
  Datos d;
  d.entrar = false;
  activar(d, [&](Tfacceso* a) {
    escribir(a, a->TClave, "equivocada");
    EXPECT_TRUE(e->dialogos.vio("El nombre de Usuario o la clave son incorrectas."));
    EXPECT_FALSE(a->BitBtn1->isEnabled());
    EXPECT_TRUE(principal->usuario_acceso.isEmpty());
    escribir(a, a->TClave, e->clave("CAJERO"));
    escribir(a, a->TCia, "001");
    elegir(a->LCobr, "COBRADOR PRINCIPAL");
    QTest::keyClick(a, Qt::Key_F2);
  });
  EXPECT_EQ(fdm->usuario, "CAJERO");
  EXPECT_EQ(principal->TPref->text(), "RC");
  EXPECT_EQ(fdm->Ketrova.usuario_actual(), "CAJERO");
}

// A server list that could not be read left the list empty, and the log-in failed on "/datos/general.fdb" with
// the engine's English text in the status bar. The file and the reason are said, in the dialog and the status
// bar alike; a missing file still fails on the database, in Spanish in both.
TEST_F(Acceso, UnArchivoDeServidoresIlegibleSeNombraEnElDialogoYLaBarra) {
  struct Caso {
    const char* nombre;
    std::function<void(const QString&)> poner;
    QString motivo;  // empty: the file is missing
  };
  const Caso casos[] = {
      {"FIFO", [](const QString& r) { ASSERT_EQ(::mkfifo(QFile::encodeName(r).constData(), 0600), 0); },
       "es una tubería (FIFO), no un archivo común"},
      {"carpeta", [](const QString& r) { ASSERT_TRUE(QDir().mkdir(r)); }, "es una carpeta, no un archivo"},
      {"3 MB",
       [](const QString& r) {
         QFile f(r);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("127.0.0.1:\r\n" + QByteArray(3 << 20, ' '));
       },
       "pasa del tamaño máximo de 256 KB"},
      {"sin archivo", [](const QString&) {}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    crear();
    const QString ruta = e->inst.ruta("SERVIDORES.cfg");
    ASSERT_TRUE(QFile::remove(ruta));
    c.poner(ruta);
    const QString esperado = c.motivo.isEmpty()
                                 ? QString("No se encontró el archivo o la ruta /datos/general.fdb")
                                 : "Se presento el siguiente error: No se pudo leer el archivo de servidores " + ruta +
                                       ": " + c.motivo + ".";
    Datos d;
    d.entrar = false;
    activar(d, [&](Tfacceso* a) {
      EXPECT_EQ(a->Servidor->count(), 0);
      EXPECT_TRUE(e->dialogos.vio(esperado)) << e->dialogos.textos().join(" | ").toStdString();
      EXPECT_EQ(fdm->barra()->texto(), esperado);
      EXPECT_FALSE(fdm->ConGeneral.conectado());
      QTest::keyClick(a, Qt::Key_Escape);
    });
    EXPECT_TRUE(terminado);
    principal.reset();
    e.reset();
    terminado = false;
  }
}

TEST_F(Acceso, CerrarConVentanasAbiertasSeRechazaYEscDejaSalir) {
  crear();
  kv::crear_modulos_datos(e->dm.get());
  kv::registrar_ventanas_areas();
  activar({});
  principal->show();
  ASSERT_EQ(principal->mdi->subWindowList().size(), 1);
  e->dialogos.limpiar_registro();
  principal->Salir1->trigger();
  EXPECT_TRUE(e->dialogos.vio("Cierre antes todas las ventanas abiertas."));
  EXPECT_TRUE(principal->isVisible()) << "the program keeps running";

  // Esc on the receipt takes its frame away: then "&Salir" ends.
  auto* recibo = principal->mdi->subWindowList().front()->widget();
  QTest::keyClick(recibo->findChild<QLineEdit*>("Nrofac"), Qt::Key_Escape);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(principal->mdi->subWindowList().isEmpty());
  e->dialogos.limpiar_registro();
  principal->Salir1->trigger();
  EXPECT_FALSE(principal->isVisible());
  EXPECT_TRUE(e->dialogos.registro().empty());
}

TEST_F(Acceso, CierreDeCajaPideElPermiso) {
  crear();
  activar({});
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO");
  principal->Cierre1->trigger();
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. Comuníquese con el administrador del sistema."));
  e->dialogos.limpiar_registro();
  principal->AdvGlowButton2->click();
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. Comuníquese con el administrador del sistema."));
}

TEST_F(Acceso, TrasElAccesoQuedaAbiertoElReciboDeCaja) {
  crear();
  kv::crear_modulos_datos(e->dm.get());
  kv::registrar_ventanas_areas();
  activar({});
  ASSERT_EQ(principal->mdi->subWindowList().size(), 1)
      << e->dialogos.textos().join(" | ").toStdString() << fdm->barra()->texto().toStdString();
  EXPECT_EQ(principal->mdi->subWindowList().front()->widget()->objectName(), "frecicaja");
  EXPECT_EQ(e->dialogos.registro().size(), 1u) << "only the log-in window: no message on the way";
  principal->AdvGlowButton1->click();
  EXPECT_EQ(principal->mdi->subWindowList().size(), 2) << "\"Recibos\" opens another receipt window";
  principal->mdi->closeAllSubWindows();
}

}  // namespace
