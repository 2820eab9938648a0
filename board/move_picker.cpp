/*
 * Hands out the moves of a node one per call, so that later groups are generated only if the
 * earlier ones run out. The stage is a state machine: a step either returns a move or prepares the
 * following stage and loops. A node starts at PICK_ALL, at one of the two capture-and-check
 * sequences, or at PICK_LIST with a list already filled in. The groups share mp.moves, so a new
 * one may be generated only once the previous one is used up, and index restarts with it. A result
 * of 0 means there are no more moves.
 */
#include "board/move_picker.h"

#include "board/gen_common.h"
#include "board/move_valid.h"
#include "board/see.h"

namespace {

// The best capture that is not the hash move.
inline MoveEntry select_capture(MovePicker& mp) {
    // The hash move was offered first, so it is dropped here; select_largest has already moved
    // index past it.
    for (;;) {
        const MoveEntry e = select_largest(mp.moves, mp.index);
        if (e == 0 || (e & MOVE_MASK) != mp.hash_move) return e;
    }
}

// Killers come from the ply record and need not fit this position. The cheap tests run first, and
// an occupied destination is refused because captures have had their turn.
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

// The hash move when it is playable here; the picker goes on to `next` either way.
template <Colour C> inline MoveEntry offer_hash_move(Position& pos, MovePicker& mp, int next) {
    mp.stage = next;
    return mp.hash_move && is_move_valid<C>(pos, mp.hash_move) ? mp.hash_move : 0;
}

// Fills the list with the captures onto target and goes on to `next`, which picks them.
template <Colour C> inline void start_captures(Position& pos, MovePicker& mp, int next, Bitboard target) {
    mp.stage = next;
    mp.index = 0;
    gen_captures<C>(pos, mp.moves, target);
}

}  // namespace

// bad_count is not reset here, so it must be 0 when a node starts at PICK_ALL.
template <Colour C> MoveEntry pick_next_move(Position& pos, MovePicker& mp) {
    PlyState* s = pos.cur_state;
    for (;;) {
        switch (mp.stage) {
            case PICK_ALL:
                if (const MoveEntry e = offer_hash_move<C>(pos, mp, PICK_GEN_CAPTURES)) return e;
                break;
            case PICK_GEN_CAPTURES:
                start_captures<C>(pos, mp, PICK_GOOD_CAPTURES, enemy_pieces<C>(pos));
                break;
            case PICK_GOOD_CAPTURES:
                for (;;) {
                    const MoveEntry e = select_capture(mp);
                    if (e == 0) break;
                    // The flags come from the capture words and spare the exchange test. Pawn
                    // takes queen, 0xD0200000, carries the winning flag; queen takes pawn,
                    // 0xAC000000, carries neither and must pass passes_see.
                    if ((e & (CAPTURE_WINNING | CAPTURE_EQUAL)) || passes_see<C>(pos, e)) return e;
                    // Captures that fail wait until after the quiet moves, still in descending
                    // order because they are set aside as they are selected.
                    mp.bad_captures[mp.bad_count++] = e;
                }
                // The stage moves on before the first killer is returned, so the next call starts
                // with the second.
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
                // The hash move and both killers are left out, having had their turn in earlier
                // stages.
                sort_moves_excluding(mp.moves, end, mp.hash_move, s->killer1, s->killer2);
                break;
            }
            case PICK_QUIETS:
                if (const MoveEntry e = next_listed(mp)) return e;
                mp.stage = PICK_BAD_CAPTURES;
                // The 0 ends the postponed list, and index now counts through bad_captures instead
                // of moves.
                mp.bad_captures[mp.bad_count] = 0;
                mp.index = 0;
                break;
            case PICK_BAD_CAPTURES: {
                const MoveEntry e = mp.bad_captures[mp.index];
                if (e) mp.index += 1;
                return e;
            }
            case PICK_CAPTURES_CHECKS:
                if (const MoveEntry e = offer_hash_move<C>(pos, mp, PICK_CC_GEN_CAPTURES)) return e;
                break;
            case PICK_CC_GEN_CAPTURES:
                start_captures<C>(pos, mp, PICK_CC_CAPTURES, mp.capture_mask);
                break;
            case PICK_CC_CAPTURES:
                // Unlike PICK_GOOD_CAPTURES, this returns captures without an exchange test, so
                // none are postponed.
                if (const MoveEntry e = select_capture(mp)) return e;
                mp.index = 0;
                mp.stage = PICK_CC_CHECKS;
                gen_quiet_checks<C>(pos, mp.moves, mp.capture_mask);
                break;
            case PICK_CC_CHECKS:
            case PICK_LIST:
            case PICK_CCG_GAINS:
                // These stages walk a finished list in its stored order and do not advance the
                // stage, so calls after the end keep returning 0.
                return next_listed(mp);
            case PICK_CAPTURES_CHECKS_GAINS:
                if (const MoveEntry e = offer_hash_move<C>(pos, mp, PICK_CCG_GEN_CAPTURES)) return e;
                break;
            case PICK_CCG_GEN_CAPTURES:
                start_captures<C>(pos, mp, PICK_CCG_CAPTURES, enemy_pieces<C>(pos));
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
                // This overwrites the checks in mp.moves, which is why it waits until they are
                // used up.
                gen_quiets_by_gain<C>(pos, mp.moves, mp.min_gain);
                break;
            default:
                return 0;
        }
    }
}

template MoveEntry pick_next_move<WHITE>(Position&, MovePicker&);
template MoveEntry pick_next_move<BLACK>(Position&, MovePicker&);
