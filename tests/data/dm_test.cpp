// The general data module on the demo company: configuration, access rights, lock dates, printer names and
// the translation of real database errors.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <optional>
#include <thread>

#include "data/dm.h"
#include "data/errores.h"
#include "data/fb.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// Stores one property, replacing the row with the same module, category and property or adding it,
// and then reloads the module's configuration so that the checks that follow work with the new
// value.
void poner_conf(Tfdm& dm, const QString& m, const QString& c, const QString& p, const QString& v) {
  kv::ejecutar(dm.Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
               {m, c, p, v});
  dm.cargue_configuracion();
}

TEST(Configuracion, BuscaExactaYAvisaLaQueFalta) {
  Entorno e;
  e.conectar();
  EXPECT_EQ(e.dm->configuracion("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS"), "5");
  // The variable starts with a text of its own to show that a property not found empties it and
  // does not leave the old value behind. The lower-case name finds nothing because the search is
  // exact.
  QString v = "previo";
  e.dm->configuracion("GENERAL", "GENERAL", v, "duracion de las advertencias");
  EXPECT_TRUE(v.isEmpty());
  EXPECT_TRUE(e.dialogos.vio("No se encontró la configuración GENERAL-GENERAL-duracion de las advertencias"));
}

TEST(Acceso, OpcionConcedidaNegadaYAdministrador) {
  Entorno e;
  e.conectar("CAJERO");
  EXPECT_TRUE(e.dm->valide_acceso("CAJA", 112));
  EXPECT_FALSE(e.dm->valide_acceso("CAJA", 113));
  EXPECT_FALSE(e.dm->valide_acceso("caja", 112));
  // With the access rows gone, the last check can only succeed through the administrator flag.
  // Option 999 is asked for in another module for the same reason: no grant is needed.
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM ACCESO_USUARIO");
  e.dm->principal().es_administrador = true;
  EXPECT_TRUE(e.dm->valide_acceso("FACTURACION", 999));
}

TEST(ValideFecha, BloqueosYFechasFuturas) {
  Entorno e;
  e.conectar();
  const QDate hoy(2026, 12, 16);
  // Today is fixed through the module's replaceable clock, so the expected dates do not depend on
  // the day the test runs.
  e.dm->hoy = [hoy] { return hoy; };
  poner_conf(*e.dm, "GENERAL", "GENERAL", "FECHA DE BLOQUEO ADMINISTRATIVO", "2026/01/31");
  // Zero days allowed makes tomorrow, 2026/12/17, already too far, while today itself still
  // passes.
  poner_conf(*e.dm, "GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS", "0");
  struct Caso {
    const char* bloqueo_contable;
    QDate fecha;
    QDate esperada;
    const char* mensaje;
  };
  // The administrative lock answers first and moves the date to the day after it: 2026/01/31
  // becomes 2026/02/01, even with the accounting lock at 2026/06/30. A date caught by the
  // accounting lock goes to today, or to the lock date when that is later, as with 2027/01/15.
  // Locks include their own day.
  const Caso casos[] = {
      {"20260630", QDate(2026, 1, 31), QDate(2026, 2, 1), "Los módulos estan bloqueados a: 2026/01/31"},
      {"20260630", QDate(2026, 2, 1), hoy, "La contabilidad esta bloqueada a: 2026/06/30"},
      {"20270115", QDate(2026, 3, 1), QDate(2027, 1, 15), "La contabilidad esta bloqueada a: 2027/01/15"},
      {"20260630", hoy, hoy, nullptr},
      {"20260630", hoy.addDays(1), hoy, "La fecha del documento es demasiado lejana."},
      {"", QDate(2030, 1, 1), QDate(2030, 1, 1), nullptr},  // no accounting lock: no future check either
  };
  for (const auto& c : casos) {
    poner_conf(*e.dm, "CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", c.bloqueo_contable);
    // Cleared after the configuration is written and before the date is checked, so whatever is in
    // the record belongs to this case. The cases without a message need it empty.
    e.dialogos.limpiar_registro();
    QDate f = c.fecha;
    e.dm->valide_fecha(f);
    EXPECT_EQ(f, c.esperada) << c.fecha.toString("yyyy/MM/dd").toStdString();
    if (c.mensaje)
      EXPECT_TRUE(e.dialogos.vio(c.mensaje)) << c.mensaje;
    else
      EXPECT_TRUE(e.dialogos.registro().empty());
  }
}

TEST(NombreImpresora, LineaCuyoPrimerCampoEsElCodigo) {
  Entorno e;
  // Code 11 stands before code 1 on purpose: a search by the start of the line would answer "Epson
  // TM-T20" for printer 1. The names are also expected without the carriage return that ends each
  // line.
  e.inst.escribir_archivo("impresoras.cfg", "11,Epson TM-T20\r\n1,Recibos\r\n2,Facturas\r\n");
  QString n = "sin cambio";
  e.dm->nombre_impresora("1", n);
  EXPECT_EQ(n, "Recibos");
  e.dm->nombre_impresora("2", n);
  EXPECT_EQ(n, "Facturas");
  e.dm->nombre_impresora("9", n);
  EXPECT_EQ(n, "");
  // A missing file differs from a missing code: the code 9 above empties the name, whereas without
  // the file the name keeps its value and a message is shown.
  QFile::remove(e.inst.ruta("impresoras.cfg"));
  n = "sin cambio";
  e.dm->nombre_impresora("1", n);
  EXPECT_EQ(n, "sin cambio");
  EXPECT_TRUE(e.dialogos.vio("Error abriendo el archivo" + e.inst.ruta("impresoras.cfg")));
}

// Real engine errors through the same hooks every window uses.
class Traductor : public ::testing::Test {
 protected:
  // The dataset gets its connection, query, update table with its key, and origin before
  // ConfigurarProviders runs, so the module finds it complete. The expected messages call the
  // table "Cajas", which agrees with the origin TCajas and not with the CAJAS of the update table.
  void SetUp() override {
    e.conectar();
    ds = new kv::ClientDataSet("CCajas", e.dm.get());
    ds->set_conexion(&e.dm->Ketrova);
    ds->set_sql("SELECT * FROM CAJAS");
    ds->set_tabla_actualizacion("CAJAS", {"CAJA_ID"});
    ds->set_origen("TCajas");
    e.dm->ConfigurarProviders(e.dm.get());
    ds->abrir();
  }
  // Gives an empty text when the log cannot be opened, so a missing log shows up as a failed
  // comparison in the test that asked.
  QString errores() {
    QFile f(e.inst.ruta("ERRORES.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  Entorno e;
  kv::ClientDataSet* ds = nullptr;
};

// The row is complete and register 1 already exists, so grabar accepts it and the refusal comes
// from the engine when the changes are applied. That call reports it by returning 1 and does not
// throw.
TEST_F(Traductor, LlavePrimariaRepetidaAlAplicar) {
  ds->agregar();
  ds->set_valor("CAJA_ID", 1);
  ds->set_valor("CAJA_NOMBRE", "OTRA");
  ds->set_valor("SUCU_ID", 1);
  ds->set_valor("CAJA_ACTIVA", "S");
  ds->grabar();
  EXPECT_EQ(ds->aplicar_cambios(), 1);
  ASSERT_FALSE(e.dialogos.registro().empty());
  EXPECT_TRUE(
      e.dialogos.registro().back().texto.startsWith("Ya existe el registro en la tabla Cajas violation of PRIMARY"))
      << e.dialogos.registro().back().texto.toStdString();
  EXPECT_TRUE(errores().contains(",CAJERO,violation of PRIMARY")) << errores().toStdString();
}

TEST_F(Traductor, LlaveForaneaAlAplicar) {
  ds->agregar();
  // The number 50 is not taken and every other field is filled in, which leaves branch 99 as the
  // one thing the engine can refuse.
  ds->set_valor("CAJA_ID", 50);
  ds->set_valor("CAJA_NOMBRE", "SIN SUCURSAL");
  ds->set_valor("SUCU_ID", 99);
  ds->set_valor("CAJA_ACTIVA", "S");
  ds->grabar();
  EXPECT_EQ(ds->aplicar_cambios(), 1);
  EXPECT_TRUE(e.dialogos.registro().back().texto.startsWith(
      "Está borrando o insertando un registro en la tabla Cajas que tiene una relación con otra tabla. "))
      << e.dialogos.registro().back().texto.toStdString();
}

TEST_F(Traductor, CamposRequeridosConSusTitulos) {
  // One required field is given a title and the other has its title removed, to cover both
  // wordings: the message shows the title where there is one and the bare field name, CAJA_ID,
  // where there is none.
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CAJA_NOMBRE', "
               "'Nombre de la caja') MATCHING (NOMBRE)");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM NOMBRES_CAMPOS WHERE NOMBRE = 'CAJA_ID'");
  ds->agregar();
  // Required fields are checked here, before any change is applied, and the refusal arrives as
  // Abortar once the message has been shown.
  EXPECT_THROW(ds->grabar(), kv::Abortar);
  QStringList textos = e.dialogos.textos();
  ASSERT_FALSE(textos.isEmpty());
  QString t = textos.back();
  EXPECT_TRUE(t.startsWith("Los campos ")) << t.toStdString();
  EXPECT_TRUE(t.contains("CAJA_ID, ")) << t.toStdString();
  EXPECT_TRUE(t.contains("Nombre de la caja, ")) << t.toStdString();
  // Each name in the list is followed by a comma and a space, the last one too, which is why two
  // spaces come before "son".
  EXPECT_TRUE(t.endsWith(",  son obligatorios.")) << t.toStdString();
}

// An electronic-invoice message asks for a click, or, on a desk that logs them, warns in the status bar and
// leaves its line in "ERRORESFE.TXT" without stopping anybody.
TEST(MensajesFe, CuadroDeMensajeORegistroEnErroresFe) {
  Entorno e;
  e.conectar();
  e.dm->mensaje_FE("Factura rechazada");
  EXPECT_EQ(e.dialogos.textos(), QStringList{"Factura rechazada"});
  // No file may exist yet: the log read further down is matched whole, from start to end, so a
  // line left by this first message would break it.
  EXPECT_FALSE(QFile::exists(e.inst.ruta("ERRORESFE.TXT")));

  e.dialogos.limpiar_registro();
  e.dm->registrar_mensajes_fe = true;
  e.dm->mensaje_FE("Factura no validada, código 99");
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_EQ(e.dm->barra()->texto(), "Advertencia: Factura no validada, código 99");
  QFile f(e.inst.ruta("ERRORESFE.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString linea = QString::fromUtf8(f.readAll());
  // "yyyy/mm/dd,hh:mm:ss," and the text, one line.
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}/\d\d/\d\d,\d\d:\d\d:\d\d,Factura no validada, código 99\n$)")
                  .match(linea)
                  .hasMatch())
      << linea.toStdString();
  EXPECT_FALSE(QFile::exists(e.inst.ruta("ERRORES.TXT")));
}

TEST(TraductorBd, ExcepcionDeUnProcedimientoMuestraSuTextoConTildes) {
  Entorno e;
  e.conectar();
  // protegido returns false when the work inside it failed, after the error has gone through the
  // module's translation; the exception itself does not reach the test.
  EXPECT_FALSE(e.dm->protegido([&] {
    kv::ejecutar(e.dm->Ketrova,
                 "EXECUTE BLOCK AS BEGIN EXCEPTION E_KETROVA 'La suma de débitos no es igual a la de créditos'; END");
  }));
  ASSERT_FALSE(e.dialogos.registro().empty());
  EXPECT_EQ(e.dialogos.registro().back().texto, "La suma de débitos no es igual a la de créditos");
}

// A key the engine refuses in a store's own statement (no dataset behind it) names the table the key belongs to,
// in Spanish, and what the user may do: the engine's wording goes to the log, never to the dialog or the status bar.
TEST(TraductorBd, LlaveRehusadaEnUnaSentenciaNombraSuTablaSinElTextoDelMotor) {
  struct Caso {
    const char* sql;
    const char* texto;
    const char* registro;
  } casos[] = {
      {"INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, SUCU_ID, CAJA_ACTIVA) VALUES (1, 'OTRA', 1, 'S')",
       "Ya existe el registro en la tabla CAJAS. Presione F2 para intentarlo de nuevo; si vuelve a pasar, llame al "
       "administrador del sistema.",
       ",CAJERO,violation of PRIMARY or UNIQUE KEY"},
      {"INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, SUCU_ID, CAJA_ACTIVA) VALUES (50, 'SIN SUCURSAL', 99, 'S')",
       "Está borrando o insertando un registro en la tabla CAJAS que tiene una relación con otra tabla.",
       ",CAJERO,violation of FOREIGN KEY"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // A new installation for each case keeps the log and the dialogs of the first refusal from
    // satisfying the checks of the second.
    Entorno e;
    e.conectar();
    EXPECT_FALSE(e.dm->protegido([&] { kv::ejecutar(e.dm->Ketrova, c.sql); }));
    ASSERT_FALSE(e.dialogos.registro().empty());
    // The whole text is compared, not just its start, because engine wording added at the end
    // would also be wrong here. The same goes for the status bar.
    EXPECT_EQ(e.dialogos.registro().back().texto.toStdString(), c.texto);
    EXPECT_EQ(e.dm->barra()->texto().toStdString(), c.texto);
    QFile f(e.inst.ruta("ERRORES.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(c.registro));
  }
}

// Another desk's lock that outlasted a store reaches the user as what happened and what to do, never as the engine's
// "deadlock / update conflicts with concurrent update / concurrent transaction number is ...".
TEST(TraductorBd, ConflictoConOtroEquipoSinElTextoDelMotor) {
  Entorno e;
  e.conectar();
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  // This transaction keeps its change to register 1 uncommitted, so an update of the same row from
  // another connection has to wait for it.
  kv::Transaction tenedora(otra);
  kv::ejecutar(tenedora, "UPDATE CAJAS SET CAJA_NOMBRE = CAJA_NOMBRE WHERE CAJA_ID = 1");
  std::optional<kv::DbError> fallo;
  // The second update blocks, so it needs a thread of its own. Its error is kept in fallo because
  // an exception leaving a thread function ends the program; fallo is read only after the join.
  std::thread escritorio([&] {
    try {
      kv::ejecutar(e.dm->Ketrova, "UPDATE CAJAS SET CAJA_NOMBRE = CAJA_NOMBRE WHERE CAJA_ID = 1");
    } catch (const kv::DbError& err) {
      fallo = err;
    }
  });
  // The commit must come after the other update is already waiting, otherwise that update would
  // find the row free and succeed. This is an EXPECT because an ASSERT would return with the
  // thread unjoined, and destroying a joinable std::thread ends the program.
  EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
  tenedora.commit();
  escritorio.join();
  ASSERT_TRUE(fallo.has_value());
  ASSERT_TRUE(fallo->es_conflicto()) << fallo->what();
  e.dm->ManejarError(nullptr, nullptr, *fallo);
  const std::string texto =
      "Otro equipo estaba grabando los mismos datos al mismo tiempo. Presione F2 para intentarlo de nuevo; si vuelve a "
      "pasar, llame al administrador del sistema.";
  ASSERT_FALSE(e.dialogos.registro().empty());
  EXPECT_EQ(e.dialogos.registro().back().texto.toStdString(), texto);
  EXPECT_EQ(e.dm->barra()->texto().toStdString(), texto);
  // A store that words the refusal in its own sentence reads it without the advice.
  EXPECT_EQ(kv::anotar_y_traducir(*fallo).toStdString(),
            "Otro equipo estaba grabando los mismos datos al mismo tiempo.");
  QFile f(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("update conflicts with concurrent update"));
}

TEST(ErroresDeConexion, ArchivoInexistenteYEquipoDesconocido) {
  Entorno e;
  struct Caso {
    QString servidor;
    QString esperado;
  } casos[] = {
      {e.inst.directorio() + "/no-existe",
       "No se encontró el archivo o la ruta " + e.inst.directorio() + "/no-existe/datos/general.fdb"},
      {"nohost.invalid:/srv", "No se encontró el equipo servidor con nombre nohost.invalid"},
  };
  for (const auto& c : casos) {
    e.dialogos.limpiar_registro();
    EXPECT_FALSE(e.dm->protegido([&] { e.dm->conectar_general(c.servidor, "CAJERO", "x"); }));
    ASSERT_FALSE(e.dialogos.registro().empty());
    EXPECT_EQ(e.dialogos.registro().back().texto, c.esperado);
    // The status bar once showed the engine's English text beside the dialog's Spanish one.
    EXPECT_EQ(e.dm->barra()->texto(), c.esperado);
  }
  QFile f(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(",,")) << "before the log-in the user is empty";
}

// The program opened twice on a local database: the second one meets the file held by the first one's engine. That
// was once said as a missing file.
TEST(ErroresDeConexion, BaseLocalAbiertaPorOtroPrograma) {
  Entorno e;
  // Declared after the installation and so destroyed before it: if an ASSERT leaves the test
  // early, QProcess kills isql before the installation whose database it holds goes away.
  QProcess otro;
  otro.start("isql-fb", {"-user", "SYSDBA", e.inst.ruta_general()});
  ASSERT_TRUE(otro.waitForStarted(5000)) << "isql-fb (firebird3.0-utils)";
  // The answer to this query proves that isql really has the database open. A started process
  // alone would not, and the connection attempt below could get there first.
  otro.write("SELECT 'ABIERTA' FROM RDB$DATABASE;\n");
  QByteArray salida;
  while (!salida.contains("ABIERTA") && otro.waitForReadyRead(10000)) salida += otro.readAllStandardOutput();
  ASSERT_TRUE(salida.contains("ABIERTA")) << salida.toStdString() << otro.readAllStandardError().toStdString();
  EXPECT_FALSE(e.dm->protegido([&] { e.dm->conectar_general(e.inst.servidor(), "CAJERO", "x"); }));
  ASSERT_FALSE(e.dialogos.registro().empty());
  EXPECT_EQ(e.dialogos.registro().back().texto,
            "La base de datos " + e.inst.ruta_general() +
                " está abierta por otro programa de este equipo: ciérrelo e intente de nuevo.");
  // Closing its input makes isql finish and let go of the file.
  otro.closeWriteChannel();
  otro.waitForFinished(10000);
}

// A password the database cannot take was once echoed whole in the error dialog, the status bar and the log.
TEST(ErroresDeConexion, ClaveConCaracterFueraDeLatin1NoApareceEnNingunMensaje) {
  Entorno e;
  // The euro sign is the character outside Latin-1. The text on either side of it is searched for
  // separately below, so that a message echoing just a part of the password is caught as well.
  const QString clave = QStringLiteral("Secreto€Caja7");
  EXPECT_FALSE(e.dm->protegido([&] { e.dm->conectar_general(e.inst.servidor(), "CAJERO", clave); }));
  QFile f(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString registro = QString::fromUtf8(f.readAll());
  const QString dialogo = e.dialogos.textos().join('\n');
  // Makes sure the failure was the one about the character; with any other error the searches
  // below could pass without testing anything.
  EXPECT_TRUE(dialogo.contains("La clave contiene un carácter")) << dialogo.toStdString();
  for (const QString& visto : {dialogo, e.dm->barra()->texto(), registro}) {
    EXPECT_FALSE(visto.contains("Secreto") || visto.contains("Caja7") || visto.contains(u'€')) << visto.toStdString();
  }
}

TEST(ErroresDeConexion, ClaveIncorrectaEnElServidor) {
  // Needs a server because the embedded engine does not check passwords.
  KV_REQUIERE_SERVIDOR();
  Entorno e(InstalacionPrueba::Modo::Servidor);
  EXPECT_FALSE(e.dm->protegido([&] { e.dm->conectar_general(e.inst.servidor(), "CAJERO", "mala-clave"); }));
  ASSERT_FALSE(e.dialogos.registro().empty());
  EXPECT_EQ(e.dialogos.registro().back().texto, "El nombre de Usuario o la clave son incorrectas.");
  // The same module must be able to connect after a refusal. It also shows that the user and the
  // server were good and only the password was wrong.
  EXPECT_NO_THROW(e.dm->conectar_general(e.inst.servidor(), "CAJERO", e.clave("CAJERO")));
}

TEST(TextosDelModulo, RazonDeAnulacionSinRegistroYMontoEnLetras) {
  Entorno e;
  e.conectar();
  // No annulment is recorded for this type and number, so the fixed text comes back with the user
  // and the day left blank.
  EXPECT_EQ(e.dm->razon_anulacion(61, 12345), "Sin explicación del usuario. Anulado por:, el dia: ");
  EXPECT_EQ(e.dm->numero_a_letras(kv::Decimal(1000000)), "UN MILLON DE PESOS  M/CTE");
  // Zero gives an empty text, not the word for zero, so a caller printing an amount in words gets
  // nothing for it.
  EXPECT_EQ(e.dm->numero_a_letras(kv::Decimal(0)), "");
}

}  // namespace
