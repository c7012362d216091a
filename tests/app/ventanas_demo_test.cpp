// The demo installation as shipped holds every setting the program reads without a default of its own: every
// window this edition builds, opened inside the real main window by each of the demo's users, asks for none it
// lacks ("No se encontró la configuración ..."), and no setting the sources name by its module, category and
// property is missing from the demo's CONFIGURACION.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <iostream>

#include "data/fb.h"
#include "data/ventanas.h"
#include "tests/app/principal_prueba.h"

namespace {

// The settings the sources read by literal module, category and property, each with a file that reads it. Calls
// that give a default of their own (configuracion_o_defecto, configuracion_impresion) are left out: a missing row
// is no message there.
QMap<QString, QString> ajustes_leidos() {
  static const QRegularExpression literales(R"re("\s+")re");
  static const QRegularExpression llamada(
      R"re((\w+)\(\s*"(GENERAL|CAJA|FACTURACION|CARTERA|CONTABILIDAD|INVENTARIO|COMPRAS|CXPAGAR|BANCOS|TESORERIA|PRODUCCION)"\s*,\s*"([^"]*)"\s*,\s*(?:\w+\s*,\s*)?"([^"]*)")re");
  QMap<QString, QString> r;
  const QDir raiz(KV_SOURCE_DIR);
  for (const QString& carpeta : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (carpeta == "tests" || carpeta == "bench" || carpeta.startsWith("build") || carpeta.startsWith('.')) continue;
    QDirIterator it(raiz.filePath(carpeta), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.open(QIODevice::ReadOnly)) continue;
      // Adjacent literals are one text, as the compiler joins them.
      const QString texto = QString::fromUtf8(f.readAll()).replace(literales, "");
      for (auto m = llamada.globalMatch(texto); m.hasNext();) {
        const auto x = m.next();
        if (x.captured(1).endsWith("_o_defecto") || x.captured(1) == "configuracion_impresion") continue;
        r.insert(x.captured(2) + "/" + x.captured(3) + " \"" + x.captured(4) + "\"",
                 raiz.relativeFilePath(f.fileName()));
      }
    }
  }
  return r;
}

TEST(AjustesDemo, CadaAjusteQueLeenLasFuentesEstaEnElDemo) {
  kv::test::Entorno e;
  e.conectar();
  QSet<QString> demo;
  for (const auto& f : kv::filas(
           e.dm->Ketrova, "SELECT TRIM(CONF_MODULO), TRIM(CONF_CATEGORIA), TRIM(CONF_PROPIEDAD) FROM CONFIGURACION"))
    demo.insert(f[0].toString() + "/" + f[1].toString() + " \"" + f[2].toString() + "\"");
  const auto leidos = ajustes_leidos();
  ASSERT_GT(leidos.size(), 100) << "the scan found the program's settings";
  ASSERT_TRUE(leidos.contains("CAJA/RECIBOS \"TORNEL: IMPRIMIR FACTURA ABONADA EN LUGAR DEL RECIBO\""));
  QStringList faltan;
  for (auto it = leidos.constBegin(); it != leidos.constEnd(); ++it)
    if (!demo.contains(it.key())) faltan << it.key() + " (" + it.value() + ")";
  EXPECT_TRUE(faltan.isEmpty()) << faltan.join("\n").toStdString();
}

class VentanasDemo : public ::testing::TestWithParam<const char*> {};

TEST_P(VentanasDemo, NingunaPideUnaConfiguracionQueElDemoNoTiene) {
  kv::test::PrincipalPrueba p(GetParam());
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  p.e->dialogos.sin_guion();
  const bool explorar = qEnvironmentVariableIsSet("KV_EXPLORAR");
  for (const QString& clase : kv::ventanas_construidas()) {
    // The customer's map starts the web engine's own processes; its test opens it (tests/customers).
    if (clase == "Tfubicacli") continue;
    p.e->dialogos.limpiar_registro();
    // Opened without a subject, a window may refuse as the central handler would report it.
    QString falla;
    try {
      if (QWidget* w = kv::crear_ventana(clase, p.recibo())) {
        if (qobject_cast<QDialog*>(w))
          kv::ejecutar_modal(w);
        else
          kv::mostrar_hija(w);
      }
    } catch (const std::exception& x) {
      falla = QString::fromUtf8(x.what());
    }
    p.procesar();
    for (const auto& i : p.e->dialogos.registro())
      EXPECT_FALSE(i.texto.contains("No se encontró la configuración"))
          << clase.toStdString() << ": " << i.texto.toStdString();
    if (explorar) {
      std::cout << "== " << clase.toStdString() << ": " << p.mensajes().toStdString() << " " << falla.toStdString()
                << "\n";
      if (QWidget* a = p.activa(); a && a != p.recibo())
        for (const QString& l : kv::test::textos_cortados(a)) std::cout << "   " << l.toStdString() << "\n";
    }
    for (QMdiSubWindow* s : p.principal->mdi->subWindowList())
      if (s->widget() != p.recibo()) s->close();
    p.procesar();
  }
}

INSTANTIATE_TEST_SUITE_P(Usuarios, VentanasDemo, ::testing::Values("CAJERO", "ADMIN"),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
