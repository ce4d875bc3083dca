/*
 * Ties SDL objects to unique_ptr, so that leaving scope or resetting a handle frees the object.
 * The release function is a template argument, so the deleter stores nothing and each handle type
 * is bound to one call. Destruction order stays with the owner: SDL_DestroyRenderer also frees the
 * renderer's textures, so a TextureHandle has to go before its renderer.
 */
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace frontend {

// Owning handles for SDL objects: each releases its object with the matching SDL call.
template <class T, void (*Release)(T*)>
struct SdlDeleter {
  // unique_ptr skips null by itself; the test covers a direct call.
  void operator()(T* p) const {
    if (p != nullptr) Release(p);
  }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_Surface, SDL_FreeSurface>>;
using FontHandle = std::unique_ptr<TTF_Font, SdlDeleter<TTF_Font, TTF_CloseFont>>;
using ChunkHandle = std::unique_ptr<Mix_Chunk, SdlDeleter<Mix_Chunk, Mix_FreeChunk>>;
using HapticHandle = std::unique_ptr<SDL_Haptic, SdlDeleter<SDL_Haptic, SDL_HapticClose>>;
using ControllerHandle =
    std::unique_ptr<SDL_GameController, SdlDeleter<SDL_GameController, SDL_GameControllerClose>>;
using AudioStreamHandle =
    std::unique_ptr<SDL_AudioStream, SdlDeleter<SDL_AudioStream, SDL_FreeAudioStream>>;

}  // namespace frontend
