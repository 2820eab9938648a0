/*
 * Produces the score of the current record, taking a cheaper way out where one will do. Material
 * comes from the table or a fallback count; then the evaluation cache, the pawn endgame path, an
 * estimate built on the previous record and the full sum of terms are tried in that order. Terms
 * are summed in White's view and turned to the side to move for the record's eval. The lazy count
 * of a record tells the next call how to use it: 0 allows gain updates, and a higher count widens
 * the margin of an estimate.
 */
#include "eval/evaluate.h"

#include <algorithm>
#include <cstring>

#include "board/attack_info.h"
#include "board/hash_keys.h"
#include "board/piece_square.h"
#include "eval/endgame_corrections.h"
#include "eval/material_table.h"
#include "eval/pawn_endgame.h"
#include "eval/pawn_hash.h"
#include "eval/pieces.h"
#include "eval/positional_gain.h"
#include "uci/options.h"

// The low 15 bits of the key choose the slot, and a newer store simply replaces the older one.
EvalCacheSlot eval_cache[EVAL_CACHE_SIZE];

namespace {

constexpr uint64_t EVAL_RANDOM_MULTIPLIER = 0x7913CC52088A6CFULL;
constexpr uint64_t EVAL_RANDOM_INCREMENT = 0x99F2E6BB0313CA0DULL;
constexpr int LAZY_STEP = 16;

// Every piece count fits the material index again.
bool counts_fit(const Position& pos) {
    // Pawns need no test: a side has at most eight, and the index has room for eight.
    const auto n = [&](int code) { return count_bits(pos.bitboards[code]); };
    return n(QUEEN) <= 1 && n(BLACK_QUEEN) <= 1 && n(ROOK) <= 2 && n(BLACK_ROOK) <= 2 && n(LIGHT_BISHOP) <= 1 &&
           n(BLACK_LIGHT_BISHOP) <= 1 && n(DARK_BISHOP) <= 1 && n(BLACK_DARK_BISHOP) <= 1 && n(KNIGHT) <= 2 &&
           n(BLACK_KNIGHT) <= 2;
}

bool has_pieces(const Position& pos, int offset) {
    return (pos.bitboards[KNIGHT + offset] | pos.bitboards[LIGHT_BISHOP + offset] |
            pos.bitboards[DARK_BISHOP + offset] | pos.bitboards[ROOK + offset] | pos.bitboards[QUEEN + offset]) != 0;
}

// Tag and score share one atomic word, so a reader cannot pair the tag of one store with the score
// of another, and relaxed order is enough. The mask keeps the sign bits of a negative score out of
// the tag: -5 is stored as FFFB.
inline void store_cache(const PlyState* s) {
    eval_cache[s->key & (EVAL_CACHE_SIZE - 1)].store((s->key & ~0xFFFFULL) | (static_cast<uint32_t>(s->eval) & 0xFFFF),
                                                     std::memory_order_relaxed);
}

// The gain of the move just made, once both its positions are known exactly.
inline void update_gain(Position& pos, uint32_t move) {
    // White to move means that Black made the move.
    if (pos.white_to_move)
        update_positional_gain_black(pos, move);
    else
        update_positional_gain_white(pos, move);
}

// The per-thread noise added to full evaluations; the generator steps on every one of them.
int draw_noise(Position& pos) {
    uint64_t& state = eval_random_state[pos.thread_index].state;
    state = state * EVAL_RANDOM_MULTIPLIER + EVAL_RANDOM_INCREMENT;
    uint32_t x = static_cast<uint32_t>(state >> 18);
    // Each round takes random_bits bits for the size and one more for the sign. With random_bits 3
    // and random_count 2 the noise lies between -14 and 14.
    const uint32_t mask = (1u << random_bits) - 1;
    int noise = 0;
    for (int i = 0; i < random_count; ++i) {
        const int m = static_cast<int>(x & mask);
        x >>= random_bits;
        noise += (x & 1) ? m : -m;
        x >>= 1;
    }
    return noise;
}

}  // namespace

int compute_fallback_material(const Position& pos) {
    const auto n = [&](int code) { return count_bits(pos.bitboards[code]); };
    // A queen counts as three minor pieces, 975, and a rook as five pawns, 500.
    const int minors_and_queens = (3 * n(QUEEN) + n(KNIGHT) + n(LIGHT_BISHOP) + n(DARK_BISHOP)) -
                                  (3 * n(BLACK_QUEEN) + n(BLACK_KNIGHT) + n(BLACK_LIGHT_BISHOP) + n(BLACK_DARK_BISHOP));
    const int rooks_and_pawns = (5 * n(ROOK) + n(PAWN)) - (5 * n(BLACK_ROOK) + n(BLACK_PAWN));
    int value = minors_and_queens * 325 + rooks_and_pawns * 100;
    if (pos.bitboards[LIGHT_BISHOP] && pos.bitboards[DARK_BISHOP]) value += 50;
    if (pos.bitboards[BLACK_LIGHT_BISHOP] && pos.bitboards[BLACK_DARK_BISHOP]) value -= 50;
    return value;
}

void clear_eval_cache() {
    for (EvalCacheSlot& slot : eval_cache) slot.store(0, std::memory_order_relaxed);
}

void evaluate(Position& pos, int32_t alpha, int32_t beta, uint32_t move) {
    PlyState* const s = pos.cur_state;
    const bool white = pos.white_to_move != 0;
    // The record below is read only when a move led here from it.
    const PlyState* const prev = (move != 0 && s != pos.state_stack) ? s - 1 : nullptr;

    int material, scale;
    // The pieces are counted only while the flag is set, and the flag is dropped once they fit,
    // for example after a second queen has been captured.
    if (!(s->material & MATERIAL_INVALID) || counts_fit(pos)) {
        s->material &= ~MATERIAL_INVALID;
        const MaterialEntry entry = material_table[material_index(s->material)];
        s->material_flags = entry.flags;
        scale = entry.scale;
        material = entry.value;
    } else {
        // 128 leaves the score unscaled. The flags set below carry no draw test and no MAT_KBNK.
        scale = 128;
        material = compute_fallback_material(pos);
        s->material_flags =
            (has_pieces(pos, 0) ? MAT_WHITE_PIECES : 0) | (has_pieces(pos, BLACK_OFFSET) ? MAT_BLACK_PIECES : 0);
    }

    const uint64_t cached = eval_cache[s->key & (EVAL_CACHE_SIZE - 1)].load(std::memory_order_relaxed);
    // The shift drops the 16 score bits, so only the tag is compared.
    if (((cached ^ s->key) >> 16) == 0) {
        const int v = static_cast<int16_t>(cached & 0xFFFF);
        s->lazy = 0;
        // The cache holds nothing but the score, so the attack maps must still be built for this
        // record.
        compute_attack_info(pos);
        s->positional = (white ? v : -v) - material;
        s->eval = v;
        if (prev && prev->lazy == 0) update_gain(pos, move);
        return;
    }

    // The pawn entry is copied only where it is read: a lazy exit without draw tests never needs it.
    PawnEntry pawns{};
    bool pawns_loaded = false, pawns_current = false;
    const auto need_pawns = [&] {
        if (pawns_loaded) return;
        load_pawn_entry(pos, pawns);
        pawns_loaded = true;
        pawns_current = pawns.check_word == s->pawn_key;
    };

    // The phase byte can pass 32 when promotions leave the material word invalid.
    const int phase = std::min(material_phase(s->material), 32);
    // Every piece except king and pawn adds at least 1 to the phase, so 0 means kings and pawns
    // only.
    if (material_phase(s->material) == 0) {
        need_pawns();
        if (white)
            evaluate_pawn_endgame_white(pos, material, scale, pawns);
        else
            evaluate_pawn_endgame_black(pos, material, scale, pawns);
        // A count of 1 stops the next move from updating gains against this record, and gives an
        // estimate built on it a margin of 16.
        s->lazy = 1;
        s->positional = 0;
        store_cache(s);
        return;
    }

    const uint8_t flags = s->material_flags;
    if (flags & (MAT_WHITE_DRAW_TEST | MAT_BLACK_DRAW_TEST)) {
        need_pawns();
        if (!pawns_current) {
            evaluate_pawns(pos, pawns);
            pawns_current = true;
        }
    }

    // In these endings the corrections can turn a large score into 0 or shift it by the king's
    // distance to a corner, which an estimate would miss. The file values are read only behind
    // their flag, which ensures that the entry was loaded above.
    const bool lazy_allowed = !((flags & MAT_WHITE_DRAW_TEST) && pawns.white_files <= 1) &&
                              !((flags & MAT_BLACK_DRAW_TEST) && pawns.black_files <= 1) && !(flags & MAT_KBNK);
    if (lazy_allowed && prev) {
        const int to = move & 63, from = (move >> 6) & 63;
        const int code = pos.board[to];
        // The move is already on the board, so the moved piece is found on its target square.
        PackedScore delta = piece_square[code][to] - piece_square[code][from];
        if (s->captured) delta -= piece_square[s->captured][to];
        const int positional = prev->positional + blend_score(delta, phase);
        const int estimate = white ? positional + material : -(positional + material);
        // Alpha and beta are in the mover's view, so the window here runs from -beta to -alpha.
        // With alpha 20, beta 30 and a previous count of 2, the margin is 32 and the exit needs an
        // estimate below -62 or above 12.
        const int margin = LAZY_STEP * prev->lazy;
        if (estimate < -beta - margin || estimate > -alpha + margin) {
            s->lazy = static_cast<uint8_t>(prev->lazy + 1);
            s->eval = estimate;
            s->positional = positional;
            compute_attack_info(pos);
            return;
        }
    }

    need_pawns();
    if (!pawns_current) evaluate_pawns(pos, pawns);
    const PackedScore score = pawns.score + s->psq + evaluate_pieces(pos, pawns);

    int v = blend_score(score, phase) + material;
    v = v * scale / 128;
    // Damping touches only the first 100 points: with a damping of 16, a score of 250 loses 25 and
    // a score of 40 loses 10.
    if (v > 0)
        v -= std::min(v, 100) * pawns.white_damping / 64;
    else
        v += std::min(-v, 100) * pawns.black_damping / 64;
    // The noise is added after all scaling, so it keeps its full size, and even a corrected score
    // of 0 receives it.
    v = apply_endgame_corrections(pos, v);
    v += draw_noise(pos);

    s->eval = white ? v : -v;
    s->positional = v - material;
    s->lazy = 0;
    store_cache(s);
    if (prev && prev->lazy == 0) update_gain(pos, move);
}
