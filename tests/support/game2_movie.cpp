#include "support/game2_movie.h"

#include <stdexcept>

#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/korg_module.h"
#include "support/movie_fixture.h"
#include "support/sb_asm.h"
#include "support/temp_dir.h"

namespace zt {

#if defined(__i386__)
GameDisc game2_movie_disc() {
  GameDisc d = game2_disc_with_sound(1);
  // Scene 7001's script with the movie played once as its main thread
  // starts (after the map change), its name text 4 of the library.
  std::string src = game2_scene_image_source(7002, 7001, G2_MAP);
  const std::string main = "main:\n yield\n";
  const size_t at = src.find(main);
  if (at == std::string::npos) throw std::runtime_error("game2_movie_disc: no main thread in scene 7001's source");
  src.insert(at + main.size(),
             " push " + std::to_string(sb_text_key(4)) + "\n push 3\n push 1\n native mpeg\n drop\n");
  src = ".import mpeg runtime mpeg2\n" + src;
  const std::vector<uint8_t> image = sb_assemble(src).bytes;
  std::vector<std::string> texts = game2_scene_texts(7001);
  texts[4] = G2_MOVIE_NAME;
  const std::vector<uint8_t> lib = sb_library(texts);
  bool placed = false;
  for (ArcFile &f : d.archives[0].second) {
    if (f.path == "cf/sc7001.sb") f.data.assign(image.begin(), image.end()), placed = true;
    if (f.path == "cf/en/sc7001.sbl") f.data.assign(lib.begin(), lib.end());
  }
  if (!placed) throw std::runtime_error("game2_movie_disc: the demo disc has no cf/sc7001.sb");
  // The caption file beside the movie, in the language folder.
  const std::string captions = std::to_string(G2_MOVIE_CAPTION_FRAME) + " @" + G2_MOVIE_CAPTION + "\r\n";
  for (ArcFile &f : game2_file_entries({{std::string("movie\\en\\") + G2_MOVIE_NAME + ".txt", captions}}))
    d.archives[0].second.push_back(std::move(f));
  // The movie: an MPEG program stream in the disc's movie folder.
  const std::string movie = movie_fixture({512, 448, G2_MOVIE_FRAMES, "30000/1001", 0, "mpeg"});
  if (movie.empty()) throw std::runtime_error("game2_movie_disc: no movie fixture");
  d.extra.push_back({std::string("MOVIE/") + G2_MOVIE_NAME + ".SFD", read_file(movie)});
  return d;
}
#endif

}  // namespace zt
