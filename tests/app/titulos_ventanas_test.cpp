// Users never read a class name: every window the program opens by name has its caption in the registry, so a
// window that is not built yet is announced by what the user knows it as.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "app/registro_ventanas.h"
#include "data/barra_estado.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

// The class names the program's sources open: the argument of each opening call, and the class column of the
// tables that map a document type to its view ({type, &field, "Tfclass"}).
QSet<QString> clases_abiertas() {
  static const QRegularExpression llamada(
      R"re((?:abrir_hija|abrir_eleccion|crear_ventana|ejecutar_selector|ejecutar_eleccion)\(\s*"(T[Ff]\w+)")re");
  static const QRegularExpression tabla(R"re(\{\s*\d+\s*,\s*&[\w>-]+\s*,\s*"(T[Ff]\w+)"\s*\})re");
  QSet<QString> r;
  const QDir raiz(KV_SOURCE_DIR);
  for (const QString& carpeta : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (carpeta == "tests" || carpeta == "bench" || carpeta.startsWith("build") || carpeta.startsWith('.')) continue;
    QDirIterator it(raiz.filePath(carpeta), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString texto = QString::fromUtf8(f.readAll());
      for (const auto* re : {&llamada, &tabla})
        for (auto m = re->globalMatch(texto); m.hasNext();) r.insert(m.next().captured(1));
    }
  }
  return r;
}

TEST(TitulosVentanas, CadaVentanaQueSeAbreTieneSuTitulo) {
  kv::test::Entorno e;
  kv::registrar_ventanas_areas();
  const QSet<QString> clases = clases_abiertas();
  ASSERT_GT(clases.size(), 40) << "the scan found the program's openings";
  ASSERT_TRUE(clases.contains("Tfzonas"));
  QStringList sin_titulo;
  for (const QString& c : clases)
    if (kv::titulo_ventana(c) == c) sin_titulo << c;
  sin_titulo.sort();
  EXPECT_TRUE(sin_titulo.isEmpty()) << sin_titulo.join(", ").toStdString();

  // A window registered with its caption before it is built.
  kv::registrar_ventana("TfSinFabrica", "Ventana sin construir");
  EXPECT_EQ(kv::crear_ventana("TfSinFabrica"), nullptr);
  EXPECT_EQ(fdm->barra()->texto(), "Advertencia: La ventana Ventana sin construir no está disponible todavía.");
  // A name nobody registered is not shown either.
  EXPECT_EQ(kv::texto_no_disponible("TfSinRegistro"), "Esta ventana no está disponible todavía.");
}

}  // namespace
