#include "board/move_picker.h"

#include "board/gen_common.h"
#include "board/move_valid.h"
#include "board/see.h"

namespace {

// Selects the best remaining entry of the current list by carrying the largest word to the
// end; the places passed keep the smaller words. 0 when the list is used up.
inline MoveEntry select_best(MovePicker& mp) {
    MoveEntry best = mp.moves[mp.index];
    if (best == 0) return 0;
    mp.index += 1;
    for (MoveEntry* p = &mp.moves[mp.index]; *p; ++p) {
        if (*p > best) {
            const MoveEntry carried = *p;
            *p = best;
            best = carried;
        }
    }
    return best;
}

// The best capture that is not the hash move.
inline MoveEntry select_capture(MovePicker& mp) {
    for (;;) {
        const MoveEntry e = select_best(mp);
        if (e == 0 || (e & MOVE_MASK) != mp.hash_move) return e;
    }
}

template <Colour C> inline bool killer_playable(Position& pos, const MovePicker& mp, uint32_t killer) {
    return killer != 0 && killer != mp.hash_move && pos.board[move_to(killer)] == EMPTY &&
           is_move_valid<C>(pos, killer);
}

// The next entry of a ready list; the index stays on the terminating 0, so a call after the
// end never reads what an earlier list left behind it.
inline MoveEntry next_listed(MovePicker& mp) {
    const MoveEntry e = mp.moves[mp.index];
    if (e) mp.index += 1;
    return e;
}

}  // namespace

template <Colour C> MoveEntry pick_next_move(Position& pos, MovePicker& mp) {
    PlyState* s = pos.cur_state;
    for (;;) {
        switch (mp.stage) {
            case PICK_ALL:
                mp.stage = PICK_GEN_CAPTURES;
                if (mp.hash_move && is_move_valid<C>(pos, mp.hash_move)) return mp.hash_move;
                break;
            case PICK_GEN_CAPTURES:
                mp.stage = PICK_GOOD_CAPTURES;
                mp.index = 0;
                gen_captures<C>(pos, mp.moves, enemy_pieces<C>(pos));
                break;
            case PICK_GOOD_CAPTURES:
                for (;;) {
                    const MoveEntry e = select_capture(mp);
                    if (e == 0) break;
                    if ((e & (CAPTURE_WINNING | CAPTURE_EQUAL)) || passes_see<C>(pos, e)) return e;
                    mp.bad_captures[mp.bad_count++] = e;
                }
                mp.stage = PICK_KILLER2;
                if (killer_playable<C>(pos, mp, s->killer1)) return s->killer1;
                break;
            case PICK_KILLER2:
                mp.stage = PICK_GEN_QUIETS;
                if (killer_playable<C>(pos, mp, s->killer2)) return s->killer2;
                break;
            case PICK_GEN_QUIETS: {
                mp.stage = PICK_QUIETS;
                mp.index = 0;
                MoveEntry* end = gen_quiets<C>(pos, mp.moves);
                sort_moves_excluding(mp.moves, end, mp.hash_move, s->killer1, s->killer2);
                break;
            }
            case PICK_QUIETS:
                if (const MoveEntry e = next_listed(mp)) return e;
                mp.stage = PICK_BAD_CAPTURES;
                mp.bad_captures[mp.bad_count] = 0;
                mp.index = 0;
                break;
            case PICK_BAD_CAPTURES: {
                const MoveEntry e = mp.bad_captures[mp.index];
                if (e) mp.index += 1;
                return e;
            }
            case PICK_CAPTURES_CHECKS:
                mp.stage = PICK_CC_GEN_CAPTURES;
                if (mp.hash_move && is_move_valid<C>(pos, mp.hash_move)) return mp.hash_move;
                break;
            case PICK_CC_GEN_CAPTURES:
                mp.stage = PICK_CC_CAPTURES;
                mp.index = 0;
                gen_captures<C>(pos, mp.moves, mp.capture_mask);
                break;
            case PICK_CC_CAPTURES:
                if (const MoveEntry e = select_capture(mp)) return e;
                mp.index = 0;
                mp.stage = PICK_CC_CHECKS;
                gen_quiet_checks<C>(pos, mp.moves, mp.capture_mask);
                break;
            case PICK_CC_CHECKS:
            case PICK_LIST:
            case PICK_CCG_GAINS:
                return next_listed(mp);
            case PICK_CAPTURES_CHECKS_GAINS:
                mp.stage = PICK_CCG_GEN_CAPTURES;
                if (mp.hash_move && is_move_valid<C>(pos, mp.hash_move)) return mp.hash_move;
                break;
            case PICK_CCG_GEN_CAPTURES:
                mp.stage = PICK_CCG_CAPTURES;
                mp.index = 0;
                gen_captures<C>(pos, mp.moves, enemy_pieces<C>(pos));
                break;
            case PICK_CCG_CAPTURES:
                if (const MoveEntry e = select_capture(mp)) return e;
                mp.index = 0;
                mp.stage = PICK_CCG_CHECKS;
                gen_quiet_checks<C>(pos, mp.moves, enemy_pieces<C>(pos));
                break;
            case PICK_CCG_CHECKS:
                if (const MoveEntry e = next_listed(mp)) return e;
                mp.index = 0;
                mp.stage = PICK_CCG_GAINS;
                gen_quiets_by_gain<C>(pos, mp.moves, mp.min_gain);
                break;
            default:
                return 0;
        }
    }
}

template MoveEntry pick_next_move<WHITE>(Position&, MovePicker&);
template MoveEntry pick_next_move<BLACK>(Position&, MovePicker&);
