#include "articles/catalogos.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QTableView>
#include <memory>
#include <set>

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>

#include <cstdlib>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "printing/instantanea.h"
#include "printing/vista_previa.h"
#include "ui/tabla.h"
#include "ui/ventana.h"

namespace kv::catalogos {

bool grabar(std::initializer_list<ClientDataSet*> datasets, const std::function<void(Transaction&)>& antes,
            const std::function<void(Transaction&)>& despues) {
  return aplique_juntos(datasets, antes, despues);
}

void ejecutar_en_bloques(Transaction& t, const QString& sentencia, const QStringList& tipos,
                         const std::vector<QVariantList>& filas, int por_bloque) {
  // The text of a block of n rows: its parameters declared, the statement repeated with its own names.
  auto texto_bloque = [&](int n) {
    QStringList parametros, cuerpo;
    for (int r = 0; r < n; ++r) {
      QString s;
      int k = 0;
      for (QChar c : sentencia) {
        if (c != '?') {
          s += c;
          continue;
        }
        const QString nombre = QString("P%1_%2").arg(r).arg(k);
        parametros << nombre + " " + tipos.value(k) + " = ?";
        s += ":" + nombre;
        ++k;
      }
      cuerpo << s + ";";
    }
    return "EXECUTE BLOCK (" + parametros.join(", ") + ") AS BEGIN " + cuerpo.join(" ") + " END";
  };
  std::unique_ptr<Statement> lleno;
  for (size_t i = 0; i < filas.size(); i += por_bloque) {
    const int n = int(std::min(filas.size() - i, size_t(por_bloque)));
    QVariantList valores;
    for (int r = 0; r < n; ++r) valores += filas[i + r];
    if (n == por_bloque) {
      if (!lleno) lleno = std::make_unique<Statement>(t, texto_bloque(n));
      lleno->bind_todos(valores);
      lleno->ejecutar();
    } else {
      Statement resto(t, texto_bloque(n));
      resto.bind_todos(valores);
      resto.ejecutar();
    }
  }
}

QString tipo_imagen(const QByteArray& d) {
  if (d.startsWith("BM")) return "BMP";
  if (d.startsWith("\xFF\xD8\xFF")) return "JPEG";
  // A placeable metafile starts with its key; a plain one with its type (1 memory, 2 disk) and a header of 9
  // words.
  if (d.startsWith("\xD7\xCD\xC6\x9A")) return "WMF";
  if (d.size() >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0) return "WMF";
  return {};
}

namespace {

// A play into a GD image hands the image over to the caller: libwmf no longer frees it, and the GD it carries
// does not export gdImageDestroy. This frees what that GD's image creation allocated, as its gdImageDestroy
// does (every block comes from malloc).
void liberar_imagen_gd(void* imagen) {
  auto* im = static_cast<gdImage*>(imagen);
  if (!im) return;
  if (im->pixels) {
    for (int i = 0; i < im->sy; ++i) std::free(im->pixels[i]);
    std::free(im->pixels);
  }
  if (im->tpixels) {
    // The rows point into one block.
    std::free(im->_tpixels);
    std::free(im->tpixels);
  }
  std::free(im->polyInts);
  std::free(im->style);
  if (im->clip) {
    std::free(im->clip->list);
    std::free(im->clip);
  }
  std::free(im);
}

// A metafile is played by libwmf onto a true-colour GD image, copied into a QImage. Pixels are ARGB with GD's
// 7-bit alpha (0 opaque, 127 transparent).
QImage dibujar_wmf(const QByteArray& datos) {
  wmfAPI* api = nullptr;
  wmfAPI_Options opciones{};
  opciones.function = wmf_gd_function;
  if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG,
                     &opciones) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return {};
  }
  QImage img;
  QByteArray copia = datos;  // libwmf reads from a writable buffer
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copia.data()), copia.size()) == wmf_E_None) {
    wmfD_Rect marco;
    unsigned int ancho = 0, alto = 0;
    if (wmf_scan(api, 0, &marco) == wmf_E_None && wmf_display_size(api, &ancho, &alto, 96, 96) == wmf_E_None &&
        ancho > 0 && alto > 0 && ancho <= 4000 && alto <= 4000) {
      wmf_gd_t* gd = WMF_GD_GetData(api);
      gd->type = wmf_gd_image;
      gd->bbox = marco;
      gd->width = ancho;
      gd->height = alto;
      if (wmf_play(api, 0, &marco) == wmf_E_None && gd->gd_image) {
        const int* px = wmf_gd_image_pixels(gd->gd_image);
        img = QImage(int(ancho), int(alto), QImage::Format_ARGB32);
        for (unsigned int y = 0; y < alto; ++y) {
          auto* fila = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
          for (unsigned int x = 0; x < ancho; ++x) {
            const unsigned int p = static_cast<unsigned int>(px[y * ancho + x]);
            const int alfa = 255 - int(((p >> 24) & 0x7F) * 255 / 127);
            fila[x] = qRgba(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), alfa);
          }
        }
      }
      liberar_imagen_gd(gd->gd_image);
      gd->gd_image = nullptr;
    }
    wmf_mem_close(api);
  }
  wmf_api_destroy(api);
  return img;
}

}  // namespace

QImage dibujar_imagen(const QByteArray& datos) {
  const QString tipo = tipo_imagen(datos);
  if (tipo == "WMF") return dibujar_wmf(datos);
  if (tipo != "BMP" && tipo != "JPEG") return {};
  QImage img;
  img.loadFromData(datos, tipo == "BMP" ? "BMP" : "JPEG");
  return img;
}

QByteArray leer_imagen(const QString& ruta) {
  QFile f(ruta);
  QByteArray datos;
  if (f.open(QIODevice::ReadOnly)) datos = f.readAll();
  const QString tipo = tipo_imagen(datos);
  const bool legible = tipo == "WMF" || !dibujar_imagen(datos).isNull();
  if (tipo.isEmpty() || !legible) {
    mostrar("El archivo " + QFileInfo(ruta).fileName() + " no es una imagen BMP, JPEG o WMF.");
    return {};
  }
  return datos;
}

}  // namespace kv::catalogos
